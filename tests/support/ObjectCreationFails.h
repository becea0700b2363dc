// The engine made to run out of memory at the n-th object it makes while the
// object lives (n of 0: never), and never after it.
#pragma once

#include "ombrel.h"

#include <cstdint>

class ObjectCreationFails {
public:
    explicit ObjectCreationFails(int64_t n) { OMBREL_ext_fail_object_creation(static_cast<int32_t>(n)); }
    ~ObjectCreationFails() { OMBREL_ext_fail_object_creation(0); }
    ObjectCreationFails(const ObjectCreationFails&) = delete;
    ObjectCreationFails& operator=(const ObjectCreationFails&) = delete;
};
