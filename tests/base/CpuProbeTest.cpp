/*
 * Runs DetectCpu against made-up processors and checks the flags, name and clock it leaves in
 * g_cpuInfo, along with the lines it traces. PlayProcessor replaces the shared CPUID and time
 * stamp sources, so it has to come before DetectCpu. The trace lines are read back through the
 * test's HeadlessEnv. The last test leaves processors aside and checks how DebugTrace cuts a long
 * line.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>

#include "base/CpuProbe.h"
#include "base/DebugTrace.h"
#include "platform/DebugOutput.h"
#include "support/HeadlessEnv.h"

namespace {

// A processor made of a table of CPUID leaves.
void PlayProcessor(const std::map<uint32_t, std::array<uint32_t, 4>>& leaves, bool cpuid = true) {
    CpuProbeSource& src = CpuProbeSourceForTests();
    src.cpuidAvailable = [cpuid] { return cpuid; };
    // The table is captured by value because the tests pass temporaries that are gone when
    // DetectCpu runs. A leaf missing from it reads as four zeros.
    src.cpuid = [leaves](uint32_t leaf, uint32_t regs[4]) {
        auto it = leaves.find(leaf);
        for (int i = 0; i < 4; ++i) regs[i] = it == leaves.end() ? 0 : it->second[i];
    };
    // Every read advances the counter by a billion, so two reads always differ and a measured
    // clock can come out above zero.
    src.readTsc = [t = uint64_t{0}]() mutable { return t += 1000000000ull; };
}

// CPUID gives the vendor name in the order EBX, EDX, ECX, while the array is in the order EAX,
// EBX, ECX, EDX; hence the second four characters go to r[3]. The name must have at least 12
// characters.
std::array<uint32_t, 4> Vendor(const char* name, uint32_t maxLeaf) {
    std::array<uint32_t, 4> r{maxLeaf, 0, 0, 0};
    std::memcpy(&r[1], name, 4);
    std::memcpy(&r[3], name + 4, 4);
    std::memcpy(&r[2], name + 8, 4);
    return r;
}

constexpr uint32_t kTsc = 1u << 4, kMmx = 1u << 23, kSse = 1u << 25, kSse2 = 1u << 26;

TEST(CpuProbe, WithoutCpuidEverythingStaysZero) {
    testing_support::HeadlessEnv env;
    PlayProcessor({}, false);
    DetectCpu();
    EXPECT_EQ(HasMmx(), 0);
    EXPECT_EQ(HasSse(), 0);
    EXPECT_EQ(g_cpuInfo.clock, 0.0);
    EXPECT_TRUE(env.Traced("No Supported cpuid function!"));
}

TEST(CpuProbe, IntelFlagsNameAndReport) {
    testing_support::HeadlessEnv env;
    // Signature 0x0663 is family 6, model 6, which the expected name shows. Leaf 0x80000000
    // reports only itself as the highest, and maxExtendedLeaf is then expected to be 0.
    PlayProcessor({{0, Vendor("GenuineIntel", 2)},
                   {1, {0x0663, 0, 0, kTsc | kMmx | kSse}},
                   {0x80000000u, {0x80000000u, 0, 0, 0}}});
    DetectCpu();
    EXPECT_EQ(g_cpuInfo.vendorCode, 1);
    EXPECT_EQ(HasMmx(), 1);
    EXPECT_EQ(HasSse(), 1);
    EXPECT_EQ(g_cpuInfo.sse2, 0);
    EXPECT_EQ(g_cpuInfo.maxExtendedLeaf, 0u);
    EXPECT_STREQ(g_cpuInfo.processorName, "Genuine Intel Celeron(R) processor, model 6");
    EXPECT_GT(g_cpuInfo.clock, 0.0);
    EXPECT_EQ(env.traces.front(), "VenderName :: GenuineIntel, 1\n");
    EXPECT_TRUE(env.Traced("supported MMX\n"));
    EXPECT_FALSE(env.Traced("supported SSE2\n"));
}

// Without anywhere for the trace to go, start-up does not spend half a
// second measuring a clock that nobody reads.
TEST(CpuProbe, ClockIsMeasuredOnlyWhileTracing) {
    testing_support::HeadlessEnv env;
    PlayProcessor({{0, Vendor("GenuineIntel", 1)}, {1, {0x0663, 0, 0, kTsc | kMmx | kSse}}});
    int clockReads = 0;
    // Counts the reads and moves time on by 100 ms at each, so a wait on this clock could still
    // finish.
    CpuProbeSourceForTests().realTimeMs = [&clockReads] { return uint64_t(++clockReads) * 100; };
    platform::SetDebugOutputSink({});
    DetectCpu();
    EXPECT_EQ(clockReads, 0);
    EXPECT_EQ(g_cpuInfo.clock, 0.0);
    EXPECT_EQ(HasMmx(), 1);
}

TEST(CpuProbe, AmdTakesSseFromLeafOneAndMmxFromTheExtendedLeaf) {
    testing_support::HeadlessEnv env;
    // Leaf 1 lacks the MMX bit, so HasMmx can become 1 only through leaf 0x80000001, where bit 31
    // is 3DNow. The extended range ends before the brand string leaves, so the name stays unknown.
    PlayProcessor({{0, Vendor("AuthenticAMD", 1)},
                   {1, {0x0F00, 0, 0, kSse | kSse2}},
                   {0x80000000u, {0x80000001u, 0, 0, 0}},
                   {0x80000001u, {0, 0, 0, kMmx | (1u << 31)}}});
    DetectCpu();
    EXPECT_EQ(g_cpuInfo.vendorCode, 2);
    EXPECT_EQ(HasSse(), 1);
    EXPECT_EQ(g_cpuInfo.sse2, 1);
    EXPECT_EQ(HasMmx(), 1);
    EXPECT_EQ(g_cpuInfo.amd3dNow, 1);
    EXPECT_EQ(g_cpuInfo.clock, 0.0);  // no TSC
    EXPECT_STREQ(g_cpuInfo.processorName, "unknown processor");
}

TEST(CpuProbe, OtherVendorsGetThePlainPaths) {
    testing_support::HeadlessEnv env;
    // Leaf 1 does set the MMX and SSE bits, yet both must read as absent for this vendor.
    PlayProcessor({{0, Vendor("CyrixInstead", 1)}, {1, {0, 0, 0, kMmx | kSse}}});
    DetectCpu();
    EXPECT_EQ(g_cpuInfo.vendorCode, 3);
    EXPECT_EQ(HasMmx(), 0);
    EXPECT_EQ(HasSse(), 0);
}

TEST(CpuProbe, BrandStringAndBrandIndexNames) {
    testing_support::HeadlessEnv env;
    std::array<uint32_t, 4> b1{}, b2{}, b3{};
    // Three leaves return 16 bytes each, and the 49th byte holds the terminator. The spaces around
    // the name are expected to be kept.
    const char brand[49] = "  Test Processor 9000 @ 3.0GHz                 ";
    std::memcpy(b1.data(), brand, 16);
    std::memcpy(b2.data(), brand + 16, 16);
    std::memcpy(b3.data(), brand + 32, 16);
    PlayProcessor({{0, Vendor("GenuineIntel", 1)},
                   {1, {0, 0, 0, 0}},
                   {0x80000000u, {0x80000004u, 0, 0, 0}},
                   {0x80000002u, b1},
                   {0x80000003u, b2},
                   {0x80000004u, b3}});
    DetectCpu();
    EXPECT_EQ(std::string(g_cpuInfo.processorName), std::string(brand));

    // Without extended leaves the name comes from the brand index, 8 in the low byte of EBX. This
    // second run must also replace the longer name left by the first.
    PlayProcessor({{0, Vendor("GenuineIntel", 1)}, {1, {0, 8, 0, 0}}});
    DetectCpu();
    EXPECT_STREQ(g_cpuInfo.processorName, "Genuine Intel(R) Pentium(R) 4 processor");
}

TEST(CpuProbe, CacheDescriptorsTellPentiumModelsApart) {
    testing_support::HeadlessEnv env;
    struct Case {
        uint32_t signature;
        uint32_t descriptorEbx;
        const char* name;
    };
    // The first two rows share signature 0x0650, so only the leaf 2 descriptor can tell them
    // apart. The last row, family 4 model 9, gets the general 486 name.
    const Case cases[] = {
        {0x0650, 0x40, "Genuine Intel Celeron(R) processor, model 5"},
        {0x0650, 0x44, "Genuine Intel Pentium(R) II Xeon(TM) processor"},
        {0x0670, 0x45, "Genuine Intel Pentium(R) III Xeon(TM) processor, model 7"},
        {0x0400, 0, "Genuine Intel486(TM) DX processor"},
        {0x0490, 0, "Genuine Intel486(TM) processor"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlayProcessor({{0, Vendor("GenuineIntel", 2)}, {1, {c.signature, 0, 0, 0}}, {2, {1, c.descriptorEbx, 0, 0}}});
        DetectCpu();
        EXPECT_STREQ(g_cpuInfo.processorName, c.name);
    }
}

TEST(DebugTrace, LongLinesAreCutAt1023Characters) {
    testing_support::HeadlessEnv env;
    std::string longText(3000, 'x');
    DebugTrace("%s", longText.c_str());
    // One line means that the remaining characters are dropped and not traced as further pieces.
    ASSERT_EQ(env.traces.size(), 1u);
    EXPECT_EQ(env.traces[0].size(), 1023u);
}

}  // namespace
