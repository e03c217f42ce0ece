// How C++ objects get behind the firmware's tables of plain function pointers.
#pragma once

#include <cassert>

namespace fake {

// A part of which a machine has one. Most services take no `this`, so they find it through the().
template <typename Part>
class single {
public:
    single(const single&) = delete;
    single& operator=(const single&) = delete;

    static Part& the() { return *static_cast<Part*>(current_); }

protected:
    single() {
        assert(!current_ && "one machine at a time");
        current_ = this;
    }

    ~single() { current_ = nullptr; }

private:
    static inline single* current_ = nullptr;
};

template <auto Member>
struct thunks;

template <typename Part, typename Result, typename... Arguments,
          Result (Part::*Member)(Arguments...)>
struct thunks<Member> {
    // For a member of a single part.
    static Result service(Arguments... arguments) { return (Part::the().*Member)(arguments...); }

    // For a member of a class that derives from its protocol.
    template <typename Protocol>
    static Result method(Protocol* self, Arguments... arguments) {
        return (static_cast<Part*>(self)->*Member)(arguments...);
    }
};

} // namespace fake
