#pragma once

#include "core/futures/fwd.h"
#include "core/io/files.h"
#include "engine/content/resources.h"
#include "runtime/namespaces.h"

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace ZuRuntime {

/// A content bundle: an archive of packaged files, named as the packaged folder names them ("UI/HomeUI.template").
/// While it is loaded its files lie over the packaged folder, so that whatever is loaded from them comes from the
/// bundle; unloading it keeps what was already loaded. Main thread only.
class ContentBundle final : public Engine::IFileSource {
public:
    /// Throws `FormatException` "Asset bundle corrupted" for bytes that are no bundle.
    static std::shared_ptr<ContentBundle> fromBytes(Bytes bytes);
    /// Reads the files from the bundle file as they are asked for, which must not change while the bundle lives.
    /// Throws `IOException` for a file that cannot be opened, and `FormatException` as above.
    static std::shared_ptr<ContentBundle> fromFile(const std::string& path);
    ~ContentBundle() override;

    bool has(const std::string& file) const override;
    std::string read(const std::string& file) const override;
    /// A bundle read from its file has the entry read from that file on the thread that reads; one in memory has it
    /// read now.
    std::function<std::string()> readLater(const std::string& file) const override;
    std::vector<std::string> files() const override;
    /// The memory that its bytes take: none for a bundle read from its file.
    std::size_t byteSize() const { return view.size(); }

    /// Writes a bundle of these files, sorted by name. The same files always give the same bytes.
    static Bytes pack(const std::vector<std::pair<std::string, std::string>>& files);

private:
    ContentBundle() = default;
    void indexEntries();
    void openBytes();

    Bytes bytes; // what the archive reads from, unless it reads from a file
    ByteSpan view;
    struct Archive;
    std::shared_ptr<Archive> archive; // shared with the reads still to come on other threads
    std::unordered_map<std::string, std::uint64_t> indices;
};

using ContentBundlePtr = std::shared_ptr<ContentBundle>;

/// How the engine side of bundles is reached.
namespace AssetBundleHelper {

/// Opens the bundle within a frame, never inside the call.
Future<ContentBundlePtr> loadAssetBundleFromMemory(Bytes data);
/// The same over the bytes of a future, once it has them, without copying them.
Future<ContentBundlePtr> loadAssetBundleFromMemory(const Future<Bytes>& data);

} // namespace AssetBundleHelper

} // namespace ZuRuntime
