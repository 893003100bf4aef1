// A connection record's status, shared by the thread that connects it and
// the thread that uses it: read with acquire, written with release, so the
// record handed over with it is seen whole.
#pragma once

#include "dbvia.h"

#include <atomic>
#include <cstdint>

inline int32_t LeStatus(TConexaoSql &c) { return std::atomic_ref<int32_t>(c.Status).load(std::memory_order_acquire); }
inline void GravaStatus(TConexaoSql &c, int32_t v) {
    std::atomic_ref<int32_t>(c.Status).store(v, std::memory_order_release);
}
