// The store value of an id in one call, for test assertions.
#pragma once
#include "system/h_database.h"

// The unsigned value under id, or 0xDEAD when the id holds no published value.
inline U32 StoreFetchU32(FOURCHARID id)
{
    U32 v = 0xDEAD;
    (void)H_DATABASE_bFetchU32(id, &v, nullptr, nullptr);
    return v;
}
