#include <cctype>
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <stdexcept>

#include "host/pal.h"
#include "host/runtime_folders.h"

namespace fs = std::filesystem;

namespace {

// A scratch folder tree, removed when the test ends.
class ScratchTree {
public:
    ScratchTree() {
        char pattern[] = "/tmp/vexlor-host-XXXXXX";
        root_ = mkdtemp(pattern);
    }
    ~ScratchTree() { fs::remove_all(root_); }
    const std::string& root() const { return root_; }
    std::string folder(const std::string& relative) const {
        fs::create_directories(root_ + "/" + relative);
        return root_ + "/" + relative;
    }
    void file(const std::string& relative) const { std::ofstream(root_ + "/" + relative) << "x"; }

private:
    std::string root_;
};

constexpr char kShim[] = "libvexlor.embed.drovan.so";

}  // namespace

struct FolderNameCase {
    const char* name;
    bool accepted;
    int32_t major;
    int32_t minor;
};

class FolderNames : public ::testing::TestWithParam<FolderNameCase> {};

TEST_P(FolderNames, ParseOnlyNetcoreMajorDotMinor) {
    NetcoreVersion version(-1, -1);
    EXPECT_EQ(try_parse(GetParam().name, version), GetParam().accepted) << GetParam().name;
    if (GetParam().accepted) {
        EXPECT_EQ(version.major, GetParam().major);
        EXPECT_EQ(version.minor, GetParam().minor);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, FolderNames,
    ::testing::Values(FolderNameCase{"netcore8.0", true, 8, 0}, FolderNameCase{"netcore10.1", true, 10, 1},
                      FolderNameCase{"netcore08.00", true, 8, 0}, FolderNameCase{"netcore8", false},
                      FolderNameCase{"netcore8.0.1", false}, FolderNameCase{"netcore.8", false},
                      FolderNameCase{"netcore8.", false}, FolderNameCase{"netcore8.x", false},
                      FolderNameCase{"Netcore8.0", false}, FolderNameCase{"net", false},
                      FolderNameCase{"netcore-1.0", false}),
    // Test names from the folder name, so that ctest -R can pick one.
    [](const ::testing::TestParamInfo<FolderNameCase>& info) {
        std::string name;
        for (const char* c = info.param.name; *c != '\0'; ++c)
            name += std::isalnum(static_cast<unsigned char>(*c)) ? std::string(1, *c)
                    : *c == '.'                                  ? std::string("_dot_")
                                                                 : std::string("_dash_");
        return name;
    });

TEST(FolderNames, NumberBeyond32BitsFailsWithStoi) {
    NetcoreVersion version;
    try {
        try_parse("netcore12345678901.0", version);
        FAIL() << "no exception";
    } catch (const std::out_of_range& e) {
        EXPECT_STREQ(e.what(), "stoi");
    }
}

TEST(FolderNames, SubstrCopyToTheEnd) {
    EXPECT_EQ(substr_copy("netcore8.0", 7, std::string::npos), "8.0");
    EXPECT_EQ(substr_copy("abc", 1, 1), "b");
}

TEST(RuntimeFolderSearch, HighestVersionHoldingTheShimWins) {
    ScratchTree tree;
    tree.folder("netcore6.0");
    tree.folder("netcore8.0");
    tree.folder("netcore10.0");
    tree.folder("netcore9.9");
    tree.file(std::string("netcore8.0/") + kShim);
    tree.file(std::string("netcore9.9/") + kShim);
    std::string result = "untouched";
    ASSERT_TRUE(pal::get_major_netcore_path(tree.root(), kShim, result));
    EXPECT_EQ(result, tree.root() + "/netcore9.9");

    tree.folder("netcore10.1");
    tree.file(std::string("netcore10.1/") + kShim);
    ASSERT_TRUE(pal::get_major_netcore_path(tree.root() + "/", kShim, result));
    EXPECT_EQ(result, tree.root() + "/netcore10.1") << "one '/' between root and folder";
}

TEST(RuntimeFolderSearch, LinksAndFoldersWithoutTheShimAreSkipped) {
    ScratchTree tree;
    std::string real = tree.folder("elsewhere");
    tree.file(std::string("elsewhere/") + kShim);
    fs::create_directory_symlink(real, tree.root() + "/netcore11.0");
    tree.folder("netcore8.0");
    std::string result = "untouched";
    EXPECT_FALSE(pal::get_major_netcore_path(tree.root(), kShim, result));
    EXPECT_EQ(result, "untouched");
    EXPECT_FALSE(pal::get_major_netcore_path(tree.root() + "/missing", kShim, result));
}

TEST(AssemblyFolderScan, OthersReversedThenCaltrixLast) {
    ScratchTree tree;
    // The listing order of a folder is not ours to choose: compare sets.
    tree.folder("a");
    tree.folder("caltrix");
    tree.folder("b");
    tree.file("plain-file");
    std::vector<std::string> folders{"R"};
    pal::get_app_folders(tree.root(), false, folders);
    ASSERT_EQ(folders.size(), 4u);
    EXPECT_EQ(folders[2], "R");
    EXPECT_EQ(folders[3], tree.root() + "/caltrix");
    std::set<std::string> front{folders[0], folders[1]};
    EXPECT_EQ(front, (std::set<std::string>{tree.root() + "/a", tree.root() + "/b"}));
}

TEST(AssemblyFolderScan, DebugTakesOnlySubfoldersWithDebugEntries) {
    ScratchTree tree;
    tree.folder("a/debug");
    tree.folder("b");
    tree.folder("caltrix/debug");
    std::vector<std::string> folders;
    pal::get_app_folders(tree.root() + "/", true, folders);
    EXPECT_EQ(folders, (std::vector<std::string>{tree.root() + "/a/debug", tree.root() + "/caltrix/debug"}));
}

TEST(AssemblyFolderScan, UnreadableOrEmptyFolderAddsNothing) {
    ScratchTree tree;
    std::vector<std::string> folders;
    pal::get_app_folders(tree.root(), false, folders);
    pal::get_app_folders(tree.root() + "/missing", false, folders);
    EXPECT_TRUE(folders.empty());
}
