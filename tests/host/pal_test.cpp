#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "host/pal.h"
#include "host/trace.h"

TEST(PalJoin, KeepsDuplicatesUnlessUnique) {
    std::vector<std::string> parts{"a", "b", "a"};
    EXPECT_EQ(pal::join(parts, ':', false), "a:b:a");
    EXPECT_EQ(pal::join(parts, ':', true), "a:b");
    EXPECT_EQ(pal::join_unique(parts, ':'), "a:b");
    EXPECT_EQ(pal::join({}, ':', false), "");
}

TEST(PalJoin, FullPathMakesRelativePartsAbsoluteAndTrimsSeparators) {
    EXPECT_EQ(pal::join_to_full_path("/base", {"x", "/abs"}, ':'), "/base/x:/abs");
    EXPECT_EQ(pal::join_to_full_path("/base", {}, ':'), "");
}

TEST(PalPath, AppendAddsOneSlashWhateverThePathEndsWith) {
    std::string path = "/a/";
    pal::path_append(path, "x");
    EXPECT_EQ(path, "/a//x");
    std::string empty;
    pal::path_append(empty, "x");
    EXPECT_EQ(empty, "x");
    EXPECT_EQ(pal::build_path("", "libcoreclr.so"), "libcoreclr.so");
}

TEST(PalPath, DirectoryIsTheTextBeforeTheLastSlash) {
    EXPECT_EQ(pal::path_get_directory("/usr/bin/python3"), "/usr/bin");
    EXPECT_EQ(pal::path_get_directory("/python3"), "");
    EXPECT_EQ(pal::path_get_directory("python3"), "");
    EXPECT_TRUE(pal::path_is_relative(""));
    EXPECT_TRUE(pal::path_is_relative("a/b"));
    EXPECT_FALSE(pal::path_is_relative("/a"));
}

TEST(PalEnvironment, UnsetAndEmptyVariablesCountAsAbsent) {
    std::string value = "stale";
    unsetenv("VEXLOR_PAL_TEST");
    EXPECT_FALSE(pal::getenv("VEXLOR_PAL_TEST", value));
    EXPECT_EQ(value, "");
    setenv("VEXLOR_PAL_TEST", "", 1);
    EXPECT_FALSE(pal::getenv("VEXLOR_PAL_TEST", value));
    setenv("VEXLOR_PAL_TEST", "x", 1);
    EXPECT_TRUE(pal::getenv("VEXLOR_PAL_TEST", value));
    EXPECT_EQ(value, "x");
}

TEST(PalEnvironment, ToIntTakesTheLeadingNumber) {
    EXPECT_EQ(pal::to_int("2abc"), 2);
    EXPECT_EQ(pal::to_int("abc"), 0);
    EXPECT_EQ(pal::to_int("-1"), -1);
}

TEST(PalFiles, FoldersCountAsExistingFiles) {
    EXPECT_TRUE(pal::is_file_exists("/tmp"));
    EXPECT_FALSE(pal::is_file_exists("/nonexistent/vexlor"));
    EXPECT_FALSE(pal::get_entry_point_exe().empty());
}

TEST(PalLoader, GetModuleFindsOnlyLoadedLibraries) {
    pal::dll_t handle = reinterpret_cast<pal::dll_t>(1);
    EXPECT_FALSE(pal::get_module("libvexlor-never-loaded.so", &handle));
    EXPECT_EQ(handle, nullptr);
}

struct TraceCase {
    const char* value;
    bool enabled;
};

class TraceSwitch : public ::testing::TestWithParam<TraceCase> {};

TEST_P(TraceSwitch, FollowsCorehostTrace) {
    trace::disable();
    setenv("COREHOST_TRACE", GetParam().value, 1);
    testing::internal::CaptureStdout();
    trace::initialize();
    trace::info("%s", "line");
    std::fflush(stdout);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(trace::is_enabled(), GetParam().enabled);
    EXPECT_EQ(out, GetParam().enabled ? "CLR host tracing enabled\r\nline\r\n" : "");
    trace::disable();
    unsetenv("COREHOST_TRACE");
}

// Test names from the variable's value, so that ctest -R can pick one.
std::string trace_case_name(const ::testing::TestParamInfo<TraceCase>& info) {
    std::string name = info.param.value[0] == '\0' ? "empty" : "";
    for (const char* c = info.param.value; *c != '\0'; ++c)
        name += *c == '-' ? std::string("minus") : std::string(1, *c);
    return name;
}

INSTANTIATE_TEST_SUITE_P(Values, TraceSwitch,
                         ::testing::Values(TraceCase{"1", true}, TraceCase{"2abc", true},
                                           TraceCase{"0", false}, TraceCase{"-1", false},
                                           TraceCase{"abc", false}, TraceCase{"", false}),
                         trace_case_name);

TEST(Trace, UnsetVariableLeavesTracingAsItWas) {
    trace::enable();
    unsetenv("COREHOST_TRACE");
    testing::internal::CaptureStdout();
    trace::initialize();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_TRUE(trace::is_enabled());
    trace::disable();
}
