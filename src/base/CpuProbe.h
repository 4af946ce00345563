// The start-up processor probe: identification by CPUID, clock by the
// time-stamp counter, and the feature flags from which the blitters choose
// their fast paths.
#pragma once

#include <cstdint>
#include <functional>

struct CpuInfo {
    double clock = 0;  // MHz, measured only while tracing; 0 without a time-stamp counter
    char processorName[256] = {};
    char vendor[13] = {};
    int vendorCode = 0;  // 1 Intel, 2 AMD, 3 Cyrix, 0 other
    uint32_t maxStandardLeaf = 0;
    uint32_t maxExtendedLeaf = 0;
    uint32_t signature = 0;
    int brandIndex = 0;
    uint32_t leaf2[4] = {};
    int tsc = 0, mmx = 0, mmxExt = 0, sse = 0, sse2 = 0, amd3dNow = 0, amd3dNowExt = 0;
};

extern CpuInfo g_cpuInfo;

// Where the probe reads the processor from. Tests replace the functions to
// play another processor, or a fast clock so that the half-second
// measurement does not wait.
struct CpuProbeSource {
    std::function<bool()> cpuidAvailable;
    std::function<void(uint32_t leaf, uint32_t regs[4])> cpuid;
    std::function<uint64_t()> readTsc;
    std::function<uint64_t()> realTimeMs;
};
CpuProbeSource& CpuProbeSourceForTests();
void ResetCpuProbeSource();

void DetectCpu();
int HasMmx();
int HasSse();
// The counted cycles of the half-second measurement (0 without TSC).
uint32_t MeasureCpuClock();
void GetCpuName();
