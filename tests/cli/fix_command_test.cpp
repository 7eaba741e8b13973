// `fix` run through the real binary on a copy of the fix fixture: the diff it
// prints applies and leaves the folder untouched; --write makes the same
// changes in the pages and nothing else.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "support/cli_run.h"
#include "support/temp_site.h"
#include "support/tree_digest.h"

namespace lm {
namespace {

const std::string kFixture = std::string(LINKMETER_FIXTURES) + "/fix-project/site";

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// A copy of the fixture site as "site" in a temporary folder.
std::string CopySite(const test::TempSite& root) {
    const std::string site = root.Path("site");
    std::filesystem::copy(kFixture, site, std::filesystem::copy_options::recursive);
    return site;
}

TEST(FixCommand, DiffLeavesTheFolderAndApplies) {
    test::TempSite root;
    const std::string site = CopySite(root);
    const test::TreeDigest before = test::DigestTree(site);
    const test::CliResult diff = test::RunCli(LINKMETER_CLI, {"fix", "-q", site});
    EXPECT_EQ(diff.Status, 1) << diff.Err;
    EXPECT_EQ(diff.Out, ReadAll(std::string(LINKMETER_EXPECTED) + "/fix.diff"));
    EXPECT_EQ(test::DigestDifferences(before, test::DigestTree(site)), std::vector<std::string>{});

    // --write makes the same change as the patch does.
    const std::string patched = root.Path("patched");
    std::filesystem::create_directories(patched + "/site");
    std::filesystem::copy(site, patched + "/site", std::filesystem::copy_options::recursive);
    { std::ofstream(root.Path("fix.diff"), std::ios::binary) << diff.Out; }
    ASSERT_EQ(std::system(("cd '" + patched + "' && patch -s -p1 < '" + root.Path("fix.diff") + "'").c_str()), 0);
    const test::CliResult write = test::RunCli(LINKMETER_CLI, {"fix", "--write", "-q", site});
    EXPECT_EQ(write.Status, 0) << write.Err;
    EXPECT_NE(write.Out.find("- Guide.html → guide.html\n"), std::string::npos) << write.Out;
    for (const char* page : {"index.html", "guide.html", "news/archive.html"})
        EXPECT_EQ(ReadAll(site + "/" + page), ReadAll(patched + "/site/" + page)) << page;

    // What is left has no suggestion: a second run finds nothing to fix.
    const test::CliResult again = test::RunCli(LINKMETER_CLI, {"fix", "-q", site});
    EXPECT_EQ(again.Status, 0);
    EXPECT_EQ(again.Out, "");
}

}  // namespace
}  // namespace lm
