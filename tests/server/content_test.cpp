/*
 * Checks which files of the content folder can be fetched by path and which cannot. SetUp
 * publishes good files next to ones that must stay hidden, then starts the server; the ordinary
 * requests go through get and head, the hostile paths through rawGet.
 */
#include "core/io/files.h"
#include "server/server_fixture.h"

#include <filesystem>

namespace DevServer {
namespace {

class ContentTest : public ServerTest {
protected:
    void SetUp() override {
        publish("bytes/HeroInfo.0123.42.1.bytes", "hero rows");
        publish("assetbundles/Desktop/ui.common.0123.6.2.bundle", "bundle");
        publish("images/banners/a/x.png", "png");
        // What must never be served: files beside the content folder and the back end's published replies.
        ZuEngine::Files::writeText(folders / "secret.txt", "secret");
        publish("bytes/.hidden", "hidden");
        // The link has an ordinary name inside a served folder and just its target lies outside,
        // so a check of the path's text alone would let it through.
        std::filesystem::create_symlink(folders / "secret.txt", content + "/bytes/link.bytes");
        start();
    }
};

TEST_F(ContentTest, ServesWholePublishedFilesByTheirPaths) {
    EXPECT_EQ(get("/bytes/HeroInfo.0123.42.1.bytes").body, "hero rows");
    EXPECT_EQ(get("/images/banners/a/x.png").body, "png");
    // The bundle roots end in "/", so clients put two slashes before the name.
    EXPECT_EQ(get("/assetbundles/Desktop//ui.common.0123.6.2.bundle").body, "bundle");

    const Reply headReply = head("/bytes/HeroInfo.0123.42.1.bytes");
    EXPECT_EQ(headReply.status, 200);
    EXPECT_EQ(headReply.body, "");

    // A range is ignored: the whole file comes with 200, not a part with 206.
    const Reply ranged = get("/bytes/HeroInfo.0123.42.1.bytes", "bytes=0-3");
    EXPECT_EQ(ranged.status, 200);
    EXPECT_EQ(ranged.body, "hero rows");

    EXPECT_EQ(get("/bytes/Missing.bytes").status, 404);
    EXPECT_EQ(get("/systemService/checkGameStatus.json").status, 404);
}

TEST_F(ContentTest, NoPathReachesOutsideTheFolder) {
    const std::string inside = "/bytes/HeroInfo.0123.42.1.bytes";
    // Percent codes stand for characters: %2e is a dot, %2f a slash, %5c a backslash. The row with
    // "/./" names a file that exists and is refused all the same.
    const std::vector<std::string> escapes = {
        "/bytes/../../secret.txt",
        "/bytes/%2e%2e/%2e%2e/secret.txt",
        "/bytes/%2E%2E%2F%2E%2E%2Fsecret.txt",
        "/bytes/..%2f..%2fsecret.txt",
        "/bytes/..\\..\\secret.txt",
        "/bytes/%5c..%5c..%5csecret.txt",
        "/bytes//../../secret.txt",
        "/bytes/./HeroInfo.0123.42.1.bytes",
        "/bytes/.hidden",
        "/bytes/link.bytes",
        "/images/" + content + "/../secret.txt",
        "/bytes/%00secret.txt",
        "/assetbundles/Desktop/",
    };
    // A good path goes through rawGet first, so the 404s below cannot come from a malformed
    // request.
    EXPECT_EQ(rawGet(inside), 200);
    for (const std::string& target : escapes)
        EXPECT_EQ(rawGet(target), 404) << target;
}

} // namespace
} // namespace DevServer
