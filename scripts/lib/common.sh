# shellcheck shell=bash
# shellcheck disable=SC2034 # The scripts that source this file use its variables.
# What every script starts with: where the project is, how to install and how to build.
set -euo pipefail
unset CDPATH

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)

script_packages=(coreutils findutils grep mawk sed util-linux cmake ninja-build xz-utils)
image_packages=("${script_packages[@]}" g++
    gcc-arm-none-eabi binutils-arm-none-eabi libstdc++-arm-none-eabi-dev libnewlib-dev)

edk2=/usr/share/AAVMF/AAVMF32_CODE.fd

say() { printf '==> %s\n' "$*" >&2; }

die() {
    printf '%s: %s\n' "${0##*/}" "$*" >&2
    exit 1
}

# A script's help is the comment at its top.
show_help() {
    sed -n '2,/^[^#]/s/^# \?//p' "$0"
    exit 0
}

# Runs a command and shows its output only if it fails.
quietly() {
    local output
    output=$("$@" 2>&1) || { printf '%s\n' "$output" >&2; return 1; }
}

# Runs a command while no other script of this checkout installs, builds or links.
exclusively() {
    mkdir -p "$root/build"
    (flock 9 && "$@") 9>"$root/build/lock"
}

install_missing() {
    local installed package missing=() sudo=()
    installed=$(dpkg-query --show --showformat='${Package} ${db:Status-Status}\n' "$@" 2>&1 || true)
    for package; do
        [[ $'\n'$installed == *$'\n'"$package installed"* ]] || missing+=("$package")
    done
    ((${#missing[@]})) || return 0

    ((EUID == 0)) || sudo=(sudo)
    say "Installing${sudo[*]:+ through sudo}: ${missing[*]}"
    quietly "${sudo[@]}" apt-get update
    quietly "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive \
        apt-get install --yes --no-install-recommends "${missing[@]}"
}

build_preset() {
    local folder=$root/build/$1
    if [[ ! -f $folder/build.ninja ]]; then
        say "Configuring build/$1"
        quietly cmake -S "$root" --preset "$1"
    fi
    if [[ $(ninja -C "$folder" -n "${@:2}") != *'no work to do'* ]]; then
        say "Building build/$1"
        quietly ninja -C "$folder" "${@:2}"
    fi
}

# need PACKAGE...
need() { exclusively install_missing "$@"; }

# build PRESET [TARGET...]
build() { exclusively build_preset "$@"; }

# From standard input to standard output, the same bytes whatever the user's settings are.
compress_kernel() {
    env -u XZ_OPT -u XZ_DEFAULTS xz --threads=1 --check=crc32 --arm --lzma2=dict=128MiB
}

# emulate SECONDS QEMU-OPTION...
# Prints the console, which is how a run is judged.
emulate() {
    timeout --foreground "$1" qemu-system-arm -M virt -cpu cortex-a15 -nic none -display none \
        -monitor none -serial stdio -semihosting -no-reboot "${@:2}" </dev/null 2>&1 || true
}

# reports_whole FILE CONSOLE
reports_whole() { [[ $2 == *"cksum = $(cksum <"$1")"* ]]; }

# symbol_in ELF NAME
symbol_in() { echo $((16#$(arm-none-eabi-nm --extern-only "$1" | sed -n "s/ . $2\$//p"))); }
