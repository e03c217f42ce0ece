/* A flat binary that is entered at its first byte. Even its zeroed variables are in the file. */
ENTRY(start)

SECTIONS
{
    .text : { KEEP(*(.start)) *(.text .text.* .rodata .rodata.*) }
    .data : {
        *(.got.plt .got .data .data.* .bss .bss.*)
        . = ALIGN(4);
    }
    program_size = . - start;

    /DISCARD/ : { *(.ARM.exidx* .ARM.extab* .note.*) }
}
