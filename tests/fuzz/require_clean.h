// What every fuzz target asks of the fake machine when the stub is done with it.
#pragma once

#include "tests/fake_firmware/machine.h"
#include "tests/fuzz/require.h"

inline void require_clean(const fake::machine& machine) {
    for (const std::string& objection : machine.calls.objections())
        require(false, objection.c_str());
    require(machine.memory.held().empty(), "no pages stay allocated");
    require(machine.pool.held().size() <= machine.tables.names().size(), "only tables stay");
}
