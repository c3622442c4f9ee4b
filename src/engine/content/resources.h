#pragma once

#include "engine/content/content_node.h"
#include "engine/content/field_codecs.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

namespace Engine {

/// Files laid over the packaged folder, such as those of a loaded content bundle. Paths are as `Resources` has them.
class IFileSource {
public:
    virtual ~IFileSource() = default;

    virtual bool has(const std::string& file) const = 0;
    /// Throws a `ContentError` for a file it lacks or cannot read.
    virtual std::string read(const std::string& file) const = 0;
    virtual std::vector<std::string> files() const = 0;
    /// Finds `file` now and gives what reads it once, later, on any thread; that throws a `ContentError` when the
    /// file cannot be read by then. A source that only the main thread may read has it read now, as this does.
    virtual std::function<std::string()> readLater(const std::string& file) const;
};

/// The packaged content: the folder "content" beside the executable. Paths are relative to it, use '/', and carry no
/// extension where they name an asset or a template. What is missing or damaged throws a `ContentError`.
class Resources {
public:
    /// Made on first use, and ended with the other singletons (core/singleton.h). Defined out of line, so that
    /// this header, which many include, can do without that one.
    static Resources& instance();
    static bool hasInstance();

    Resources(const Resources&) = delete;
    Resources& operator=(const Resources&) = delete;

    Resources();
    ~Resources();

    const std::string& folder() const { return folder_; }
    void setFolder(std::string folder) { folder_ = std::move(folder); }
    /// Makes `bytes` the content of `file`, in place of what the folder holds.
    void mount(const std::string& file, std::string bytes);
    /// Lays the files of `source` over the folder, and over the sources added before it, until it is removed. What was
    /// already loaded stays as it is.
    void addSource(std::shared_ptr<const IFileSource> source);
    void removeSource(const IFileSource* source);

    bool exists(const std::string& file) const;
    std::string readBytes(const std::string& file) const;
    /// Finds `file` now, and gives what reads it once, later, on any thread, so that a large file is read away from
    /// the frame: one of the folder is read then, one of a source as the source has it. Throws a `ContentError` now for
    /// a file that is not there, and the reader throws one when the file cannot be read by then.
    std::function<std::string()> readLater(const std::string& file) const;
    /// A file made by `ContentNode::encode`.
    ContentNode readDocument(const std::string& file) const;
    /// Every file that ends in `extension`, without it, sorted.
    std::vector<std::string> list(std::string_view extension) const;

    /// The dormant tree of a template, loaded once, along with all it refers to.
    SceneObject& loadTemplate(const std::string& path);
    bool hasTemplate(const std::string& path) const;
    /// Whether the template of `path` is loaded, and not being destroyed.
    bool isTemplateLoaded(const std::string& path) const;
    /// Keeps `document`, the content of the template file `file` as a worker decoded it, for the template's load,
    /// which takes it rather than read and decode the file in the frame. Mounting the file drops what is kept, as do a
    /// source that has the file coming or going and a load of the template that has come first.
    void keepDocument(const std::string& file, ContentNode document);

    /// An asset, loaded once. A class is a kind of asset when it has
    ///
    ///     static std::shared_ptr<T> loadAsset(const std::string& path);   // or of const T; throws a ContentError
    ///
    /// Any other `T` is a described struct, read from the data asset at `path`.
    template <class T>
    std::shared_ptr<T> load(const std::string& path) {
        return std::static_pointer_cast<T>(loadAsset(assetKindOf<std::remove_const_t<T>>(), path));
    }
    std::shared_ptr<void> loadAsset(const AssetKind& kind, const std::string& path);
    /// Forgets the assets that nothing else holds.
    void unloadUnused();

    static constexpr std::string_view templateExtension = ".template";
    static constexpr std::string_view dataExtension = ".data";

private:
    std::string folder_;
    const IFileSource* sourceOf(const std::string& file) const;
    void forgetDocumentsOf(const IFileSource& source);

    std::map<std::string, std::string> mounted;
    std::vector<std::shared_ptr<const IFileSource>> sources; // the last added first
    std::map<std::string, Handle<SceneObject>> templates;
    std::map<std::string, ContentNode> keptDocuments; // by file, until their template loads
    std::vector<std::string> loadingTemplates;        // begun since the outermost load began
    std::map<std::pair<std::type_index, std::string>, std::shared_ptr<void>> assets;
};

} // namespace Engine
