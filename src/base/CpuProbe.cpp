/*
 * Identifies the processor through CPUID and leaves the result in g_cpuInfo, which the feature
 * queries and the naming code read. DetectCpu drives the work: it clears the record, fills in the
 * vendor, signature, leaf limits and flags, then has GetCpuName choose a name from them, and
 * measures the clock only when debug output is active. CPUID and both clocks are reached through
 * one replaceable set of functions. Until DetectCpu has run, the queries answer 0.
 */
#include "base/CpuProbe.h"

#include <cstdio>
#include <cstring>

#include "base/DebugTrace.h"
#include "platform/Clock.h"
#include "platform/Cpu.h"
#include "platform/DebugOutput.h"

CpuInfo g_cpuInfo;

namespace {

CpuProbeSource DefaultSource() {
    return CpuProbeSource{platform::CpuidAvailable, platform::Cpuid, platform::ReadTimeStampCounter,
                          platform::RealTimeMs};
}

// Built on first use, so a caller during static initialisation still finds it filled. The
// reference lets a test swap single functions in place.
CpuProbeSource& Source() {
    static CpuProbeSource source = DefaultSource();
    return source;
}

bool Bit(uint32_t value, int bit) { return ((value >> bit) & 1u) != 0; }

void SetName(const char* name) { std::snprintf(g_cpuInfo.processorName, sizeof(g_cpuInfo.processorName), "%s", name); }

// Brand-index names of the Intel processors that report one.
const char* BrandIndexName(int index) {
    switch (index) {
    case 1: return "Genuine Intel(R) Celeron(R) processor";
    case 2:
    case 4: return "Genuine Intel(R) Pentium(R) III processor";
    case 3: return "Genuine Intel(R) Pentium(R) III Xeon(TM) processor";
    case 6: return "Genuine Mobile Intel(R) Pentium(R) III Processor-M";
    case 7: return "Genuine Mobile Intel(R) Celeron(R) processor";
    case 8:
    case 9: return "Genuine Intel(R) Pentium(R) 4 processor";
    case 11:
    case 14: return "Genuine Intel(R) Xeon(TM) processor";
    default: return nullptr;
    }
}

// Searches the leaf 2 registers that DetectCpu saved. EAX's lowest byte is skipped because CPUID
// puts a count there, not a descriptor, and it could match by chance.
bool HasCacheDescriptor(uint8_t wanted) {
    // The three upper bytes of EAX and every byte of EBX, ECX and EDX.
    for (int r = 0; r < 4; ++r) {
        for (int b = (r == 0 ? 1 : 0); b < 4; ++b) {
            if (((g_cpuInfo.leaf2[r] >> (8 * b)) & 0xFF) == wanted) return true;
        }
    }
    return false;
}

// Null for a pair without a name here, which leaves the caller's default standing. In family 6,
// models 5 and 7 each cover several products, so the cache descriptors decide, with 0x40 tested
// first.
const char* FamilyModelName(int family, int model) {
    if (family == 4) {
        switch (model) {
        case 0:
        case 1: return "Genuine Intel486(TM) DX processor";
        case 2: return "Genuine Intel486(TM) SX processor";
        case 3: return "Genuine IntelDX2(TM) processor";
        case 5: return "Genuine IntelSX2(TM) processor";
        case 7: return "Genuine Write-Back Enhanced IntelDX2(TM) processor";
        case 8: return "Genuine IntelDX4(TM) processor";
        default: return "Genuine Intel486(TM) processor";
        }
    }
    if (family == 5) return "Genuine Intel Pentium(R) processor";
    if (family != 6) return nullptr;
    switch (model) {
    case 1: return "Genuine Intel Pentium(R) Pro processor";
    case 3: return "Genuine Intel Pentium(R) II processor, model 3";
    case 6: return "Genuine Intel Celeron(R) processor, model 6";
    case 5:
    case 7:
        if (HasCacheDescriptor(0x40)) return "Genuine Intel Celeron(R) processor, model 5";
        if (HasCacheDescriptor(0x44) || HasCacheDescriptor(0x45)) {
            return model == 5 ? "Genuine Intel Pentium(R) II Xeon(TM) processor"
                              : "Genuine Intel Pentium(R) III Xeon(TM) processor, model 7";
        }
        return model == 5 ? "Genuine Intel Pentium(R) II processor, model 5 or Genuine Intel Pentium(R) II "
                            "Xeon(TM) processor"
                          : "Genuine Intel Pentium(R) III processor, model 7 or Intel Pentium(R) III Xeon(TM) "
                            "processor, model 7";
    default: return nullptr;
    }
}

}  // namespace

CpuProbeSource& CpuProbeSourceForTests() { return Source(); }
void ResetCpuProbeSource() { Source() = DefaultSource(); }

int HasMmx() { return g_cpuInfo.mmx; }
int HasSse() { return g_cpuInfo.sse; }

// Tries the brand string, then the brand index, then family and model, the last two for Intel
// only. Reads the vendor code, signature, leaf 2 and extended leaf limit from g_cpuInfo, so these
// must be filled in first.
void GetCpuName() {
    SetName("unknown processor");
    CpuProbeSource& src = Source();
    if (g_cpuInfo.maxExtendedLeaf >= 0x80000004u) {
        // Three leaves give 16 bytes each, 48 in all; the 49th byte stays zero and ends the
        // string.
        char brand[49] = {};
        for (uint32_t i = 0; i < 3; ++i) {
            uint32_t regs[4];
            src.cpuid(0x80000002u + i, regs);
            std::memcpy(brand + 16 * i, regs, 16);
        }
        SetName(brand);
        return;
    }
    if (g_cpuInfo.vendorCode != 1) return;
    if (g_cpuInfo.brandIndex != 0) {
        // An index without a listed name, such as 5, keeps the unknown name: family and model are
        // not tried.
        if (const char* name = BrandIndexName(g_cpuInfo.brandIndex)) SetName(name);
        return;
    }
    // For example, signature 0x673 gives family 6 and model 7.
    int family = (g_cpuInfo.signature >> 8) & 0xF;
    int model = (g_cpuInfo.signature >> 4) & 0xF;
    if (const char* name = FamilyModelName(family, model)) SetName(name);
}

// Busy-waits until the source's clock has moved 500 ms. A 3 GHz counter yields about
// 1,500,000,000, which DetectCpu multiplies by 0.000002 to get 3000 MHz. The result keeps 32 bits,
// so a counter above about 8.59 GHz would wrap.
uint32_t MeasureCpuClock() {
    if (!g_cpuInfo.tsc) return 0;
    CpuProbeSource& src = Source();
    uint64_t start = src.readTsc();
    uint64_t begin = src.realTimeMs();
    while (src.realTimeMs() - begin < 500) {}
    uint64_t end = src.readTsc();
    return static_cast<uint32_t>(end - start);
}

void DetectCpu() {
    // Nothing from an earlier probe survives, so the early return below leaves every flag 0.
    g_cpuInfo = CpuInfo{};
    CpuProbeSource& src = Source();
    if (!src.cpuidAvailable()) {
        DebugTrace("No Supported cpuid function!\n");
        return;
    }
    uint32_t r[4];
    src.cpuid(0, r);
    g_cpuInfo.maxStandardLeaf = r[0];
    // CPUID spreads the vendor text over EBX, EDX and ECX in that order, hence r[1], r[3], r[2].
    // The 13th byte is still zero from the reset and ends the string for strcmp.
    std::memcpy(g_cpuInfo.vendor, &r[1], 4);
    std::memcpy(g_cpuInfo.vendor + 4, &r[3], 4);
    std::memcpy(g_cpuInfo.vendor + 8, &r[2], 4);
    if (std::strcmp(g_cpuInfo.vendor, "GenuineIntel") == 0) g_cpuInfo.vendorCode = 1;
    else if (std::strcmp(g_cpuInfo.vendor, "AuthenticAMD") == 0) g_cpuInfo.vendorCode = 2;
    else if (std::strcmp(g_cpuInfo.vendor, "CyrixInstead") == 0) g_cpuInfo.vendorCode = 3;

    src.cpuid(1, r);
    g_cpuInfo.signature = r[0];
    g_cpuInfo.brandIndex = static_cast<int>(r[1] & 0xF);
    const uint32_t features = r[3];
    src.cpuid(2, g_cpuInfo.leaf2);
    src.cpuid(0x80000000u, r);
    g_cpuInfo.maxExtendedLeaf = r[0];
    uint32_t extended = 0;
    // An answer below 0x80000001 means no extended leaves. The limit is then stored as 0, so
    // GetCpuName skips the brand string, and the extended flags stay off.
    if (g_cpuInfo.maxExtendedLeaf >= 0x80000001u) {
        src.cpuid(0x80000001u, r);
        extended = r[3];
    } else {
        g_cpuInfo.maxExtendedLeaf = 0;
    }

    g_cpuInfo.tsc = Bit(features, 4);
    // Vendors other than Intel and AMD get only the TSC flag, so HasMmx and HasSse answer 0 for
    // them whatever their feature bits say.
    if (g_cpuInfo.vendorCode == 1) {
        g_cpuInfo.mmx = Bit(features, 23);
        g_cpuInfo.sse = Bit(features, 25);
        g_cpuInfo.sse2 = Bit(features, 26);
    } else if (g_cpuInfo.vendorCode == 2) {
        g_cpuInfo.mmx = Bit(extended, 23);
        g_cpuInfo.mmxExt = Bit(extended, 22);
        g_cpuInfo.amd3dNow = Bit(extended, 31);
        g_cpuInfo.amd3dNowExt = Bit(extended, 30);
        g_cpuInfo.sse = Bit(features, 25);
        g_cpuInfo.sse2 = Bit(features, 26);
    }

    GetCpuName();
    // The half-second measurement is for the trace below only.
    if (platform::DebugOutputActive()) g_cpuInfo.clock = MeasureCpuClock() * 0.000002;

    DebugTrace("VenderName :: %s, %d\n", g_cpuInfo.vendor, g_cpuInfo.vendorCode);
    DebugTrace("Processor  :: %s\n", g_cpuInfo.processorName);
    DebugTrace("Clock      :: %fMHz\n", g_cpuInfo.clock);
    if (g_cpuInfo.maxStandardLeaf) DebugTrace("supported CPUID命令     %08x\n", g_cpuInfo.maxStandardLeaf);
    if (g_cpuInfo.maxExtendedLeaf) DebugTrace("supported 拡張CPUID命令 %08x\n", g_cpuInfo.maxExtendedLeaf);
    struct FlagLine {
        int CpuInfo::*flag;
        const char* text;
    };
    static const FlagLine kFlags[] = {
        {&CpuInfo::tsc, "supported TSC\n"},
        {&CpuInfo::mmx, "supported MMX\n"},
        {&CpuInfo::mmxExt, "supported MMX extention\n"},
        {&CpuInfo::sse, "supported SSE\n"},
        {&CpuInfo::sse2, "supported SSE2\n"},
        {&CpuInfo::amd3dNow, "supported 3DNOW!\n"},
        {&CpuInfo::amd3dNowExt, "supported 3DNOW! extention\n"},
    };
    for (const FlagLine& f : kFlags) {
        if (g_cpuInfo.*f.flag) DebugTrace("%s", f.text);
    }
}
