// Integer operators of the language: C's operators on 32-bit two's
// complement integers, with every case defined. Overflow wraps, shift counts
// use their low five bits, INT_MIN / -1 is INT_MIN and INT_MIN % -1 is 0.
// Division or remainder by zero is the only failure.
#pragma once

#include <cstdint>

#include "Module.h"

namespace orpl {

inline bool ApplyBinary(int32_t op, int32_t a, int32_t b, int32_t* out) {
    const uint32_t ua = static_cast<uint32_t>(a), ub = static_cast<uint32_t>(b);
    switch (op) {
    case kOpAdd: *out = static_cast<int32_t>(ua + ub); return true;
    case kOpSub: *out = static_cast<int32_t>(ua - ub); return true;
    case kOpMul: *out = static_cast<int32_t>(ua * ub); return true;
    case kOpDiv:
        if (b == 0) return false;
        *out = (b == -1) ? static_cast<int32_t>(0u - ua) : a / b;
        return true;
    case kOpMod:
        if (b == 0) return false;
        *out = (b == -1) ? 0 : a % b;
        return true;
    case kOpShl: *out = static_cast<int32_t>(ua << (ub & 31)); return true;
    case kOpShr: *out = a >> (ub & 31); return true;
    case kOpAnd: *out = a & b; return true;
    case kOpOr: *out = a | b; return true;
    case kOpXor: *out = a ^ b; return true;
    case kOpEq: *out = a == b; return true;
    case kOpNe: *out = a != b; return true;
    case kOpLt: *out = a < b; return true;
    case kOpLe: *out = a <= b; return true;
    case kOpGt: *out = a > b; return true;
    case kOpGe: *out = a >= b; return true;
    default: return false;
    }
}

inline int32_t ApplyUnary(int32_t op, int32_t a) {
    switch (op) {
    case kOpNeg: return static_cast<int32_t>(0u - static_cast<uint32_t>(a));
    case kOpNot: return a == 0;
    case kOpBitNot: return ~a;
    default: return a;
    }
}

}  // namespace orpl
