// Reading world files: our text format, or .x by content. Records are built
// straight into the open world through an ImportBuilder, so a failure undoes them.
#include "batch_seams.h"
#include "bitmap_lookup.h"
#include "file_replace.h"
#include "io_build.h"
#include "io_text.h"
#include "io_world.h"
#include "io_x.h"
#include "image_io.h"
#include "lighting.h"
#include "model.h"
#include "save_anchors.h"
#include "world_object_tally.h"
#include "worker_pool.h"
#include "transform.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fcntl.h>
#include <limits>
#include <memory>
#include <new>
#include <optional>
#include <sys/mman.h>
#include <thread>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_map>
#include <unordered_set>

namespace ombrel {
namespace {

constexpr int64_t kMaxId = std::numeric_limits<int32_t>::max();
constexpr int kMaxGroupDepth = OMBREL_GROUP_MAX_DEPTH;
constexpr std::string_view kMagic = "OMBREL-WORLD";
// The most handles a world holds: a reservation past it would never be used.
constexpr std::size_t kMaxHandles = std::size_t{1} << 24;

struct ReadOptions {
    FilePlaces places;
    int32_t mode = 0;
    bool adding = false;
};

// File-local ids of one kind mapped to the handles made for them.
class IdMap {
public:
    explicit IdMap(const char* kind) : kind_(kind) {}
    void define(TextCursor& in, int64_t id, int32_t handle) {
        if (!map_.emplace(id, handle).second) in.fail(std::string("duplicate ") + kind_ + " id " + std::to_string(id));
    }
    // The handle of id (0 stays 0); unknown ids fail.
    int32_t need(TextCursor& in, int64_t id) const {
        if (id == 0) return 0;
        auto it = map_.find(id);
        if (it == map_.end()) in.fail(std::string("unknown ") + kind_ + " id " + std::to_string(id));
        return it->second;
    }
    // For references resolved after the whole file is read: 0 when unknown.
    int32_t find(int64_t id) const {
        auto it = map_.find(id);
        return it == map_.end() ? 0 : it->second;
    }

private:
    const char* kind_;
    std::unordered_map<int64_t, int32_t> map_;
};

// Ids nothing refers to (polygons) need only be unique. Ids that only grow, as
// every saved file has them, are kept in a plain list; only the ones after an id
// out of order go into a set.
class UniqueIds {
public:
    explicit UniqueIds(const char* kind) : kind_(kind) {}
    void define(TextCursor& in, int64_t id) {
        if (later_.empty() && (growing_.empty() || id > growing_.back())) {
            growing_.push_back(id);
            return;
        }
        if (std::binary_search(growing_.begin(), growing_.end(), id) || !later_.insert(id).second)
            in.fail(std::string("duplicate ") + kind_ + " id " + std::to_string(id));
    }

private:
    const char* kind_;
    std::vector<int64_t> growing_;
    std::unordered_set<int64_t> later_;
};

// A bitmap record's fields, up to its end.
struct BitmapRecord {
    int64_t id = 0;
    std::string name, absolute, fileName;
    int32_t transparent = -1;
    bool lightMap = false;
    int w = 1, h = 1;
};

BitmapRecord readBitmapRecord(TextCursor& in) {
    BitmapRecord r;
    r.id = in.integer(1, kMaxId);
    r.name = in.quoted();
    r.absolute = in.quoted();
    r.fileName = in.quoted();
    r.transparent = static_cast<int32_t>(in.integer(-1, 255));
    if (!in.lineDone()) {
        in.expect("lightmap");
        r.lightMap = true;
        r.w = static_cast<int>(in.integer(1, 4096));
        r.h = static_cast<int>(in.integer(1, 4096));
    }
    return r;
}

// Where the files of a world file's bitmap records are, the file's "saved-in"
// record read: for the reader and for its count alike.
class BitmapFiles {
public:
    explicit BitmapFiles(const FilePlaces& places) : places_(places) {}
    void savedIn(const std::string& folder) { savedIn_ = absoluteFolder(folder); }
    // The record's file, "" when none is found.
    std::string path(const BitmapRecord& r) {
        return findBitmapFile(r.absolute, r.fileName, places_, &folders_, keptInOwnFolder(r.absolute, r.lightMap));
    }

private:
    // Whether the record names a file in the world's own bitmaps folder as the
    // world was saved: a copied or moved world reads such files from its own
    // folder. A file of an earlier version, which does not say where it was
    // saved, has only its light maps there, as its saves put them.
    bool keptInOwnFolder(const std::string& absolute, bool lightMap) const {
        if (absolute.empty()) return false;
        const std::filesystem::path folder = std::filesystem::path(absolute).lexically_normal().parent_path();
        std::string last = folder.filename().string();
        for (char& c : last) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (last != "bitmaps") return false;
        if (savedIn_) return folder.parent_path().string() == *savedIn_;
        return lightMap;
    }

    const FilePlaces& places_;
    std::optional<std::string> savedIn_;  // the folder the file was saved in, when it says
    FolderListings folders_;
};

// Bitmap records counted as the reader makes them: a record whose file and
// transparent index a bitmap of the world or an earlier record has shares it.
// (A file that turns out unreadable gets a stand-in of its own each time; that
// is not known before it is decoded, and a load that then meets a full world
// is refused all the same.)
class TalliedBitmaps final : public BitmapRecords {
public:
    TalliedBitmaps(const World& w, const FilePlaces& places) : files_(places), world_(w) {}
    bool makesBitmap(TextCursor& in) override {
        try {
            const BitmapRecord r = readBitmapRecord(in);
            if (r.lightMap || !in.lineDone()) return true;
            const std::string path = files_.path(r);
            if (path.empty()) return true;
            if (world_.find(path, r.transparent)) return false;
            return seen_.insert(std::to_string(r.transparent) + ":" + path).second;
        } catch (const std::exception&) {
            return true;  // the reader refuses it; counted as an object till then
        }
    }
    void savedIn(TextCursor& in) override {
        try {
            files_.savedIn(in.quoted());
        } catch (const std::exception&) {
            // The reader refuses the record.
        }
    }

private:
    BitmapFiles files_;
    FileBitmapIndex world_;
    std::unordered_set<std::string> seen_;
};

class WorldReader {
public:
    WorldReader(TextCursor& in, ImportBuilder& b, const ReadOptions& opt) : in_(in), b_(b), w_(b.world()), opt_(opt) {}

    void read() {
        if (!in_.nextLine()) in_.fail("empty file");
        if (in_.skipByteOrderMark() && in_.lineDone() && !in_.nextLine()) in_.fail("empty file");
        if (in_.word() != kMagic) in_.fail("not a world file");
        int64_t version = in_.integer(0, kMaxId);
        if (version != 1) in_.fail("format version " + std::to_string(version) + " is not readable by this program");
        bool ended = false;
        while (in_.nextLine()) {
            std::string_view kind = in_.word();
            if (kind == "end") {
                ended = true;
                break;
            }
            record(kind);
        }
        if (!ended) in_.fail("the file ends without its \"end\" record (truncated?)");
        resolveLater();
    }

private:
    Vec3 vec3() {
        Vec3 v;
        v.x = in_.number();
        v.y = in_.number();
        v.z = in_.number();
        return v;
    }
    Vec3 coord() {
        Vec3 v = vec3();
        if (state().autoCorrectMode == 1)
            for (int i = 0; i < 3; ++i)
                if (std::isfinite(v[i])) v[i] = std::round(v[i] * 1e6) / 1e6;
        return v;
    }
    Rgb8 rgb() {
        Rgb8 c;
        c.r = static_cast<uint8_t>(in_.integer(0, 255));
        c.g = static_cast<uint8_t>(in_.integer(0, 255));
        c.b = static_cast<uint8_t>(in_.integer(0, 255));
        return c;
    }
    int64_t id() { return in_.integer(1, kMaxId); }
    int64_t ref() { return in_.integer(0, kMaxId); }
    // A count read from the current line, bounded by what the line can hold.
    std::size_t lineCount() {
        int64_t n = in_.integer(0, kMaxId);
        if (static_cast<std::size_t>(n) > in_.lineBytesLeft() / 2 + 1) in_.fail("count " + std::to_string(n) + " larger than the line holds");
        return static_cast<std::size_t>(n);
    }
    void endOfRecord() {
        if (!in_.lineDone()) in_.fail("unexpected text at the end of the record");
    }

    void record(std::string_view kind) {
        if (kind != "p" && kind != "chase") {
            lastPolygon_ = nullptr;
            lastChase_ = nullptr;
        }
        if (kind == "p") point();
        else if (kind == "polygon") polygon();
        else if (kind == "group") group();
        else if (kind == "chase") chase();
        else if (kind == "bitmap") bitmap();
        else if (kind == "animation") animation();
        else if (kind == "camera") camera();
        else if (kind == "light") light();
        else if (kind == "track") track();
        else if (kind == "background") background();
        else if (kind == "atmosphere") atmosphere();
        else if (kind == "saved-in") savedIn();
        else if (kind == "use-background") useBackground();
        else
            logLine(1, in_.source() + ": line " + std::to_string(in_.line()) + ": skipping unknown record \"" +
                           std::string(kind.substr(0, 40)) + "\"");
    }

    void atmosphere() {
        Rgb8 fog = rgb();
        double intensity = in_.number();
        endOfRecord();
        if (opt_.adding) return;  // the open world keeps its own fog
        w_.fog = fog;
        w_.fogIntensity = intensity < 0 ? 0 : intensity;
    }

    void savedIn() {
        std::string folder = in_.quoted();
        endOfRecord();
        files_.savedIn(folder);
    }

    void bitmap() {
        const BitmapRecord r = readBitmapRecord(in_);
        endOfRecord();
        const int64_t fileId = r.id;
        const int32_t transparent = r.transparent;
        const bool lightMap = r.lightMap;
        const std::string& absolute = r.absolute;
        std::string path = files_.path(r);
        if (!path.empty() && !lightMap) {
            // The same file and transparent index already loaded: share it.
            if (const int32_t same = fileBitmaps_.find(path, transparent)) {
                bitmaps_.define(in_, fileId, same);
                return;
            }
        }
        std::shared_ptr<Image> image;
        int recordedWidth = 0, recordedHeight = 0;
        std::string why, unusedFile;
        std::string shown = !absolute.empty() ? absolute : r.fileName;
        if (!path.empty()) {
            try {
                image = loadImageFile(path);
            } catch (const std::exception& e) {
                why = e.what();
                b_.pictureNotUsed(shown, &e);
            }
        } else {
            why = "not found";
            b_.pictureNotUsed(shown, nullptr);
        }
        if (!image) {
            if (!(opt_.mode & OMBREL_LOAD_EDITOR) && !opt_.adding) in_.fail("bitmap \"" + shown + "\": " + why);
            logLine(1, in_.source() + ": line " + std::to_string(in_.line()) + ": bitmap \"" + shown + "\" " + why +
                           "; using a placeholder");
            image = placeholderImage();
            unusedFile = shown;
            if (lightMap) {
                recordedWidth = r.w;
                recordedHeight = r.h;
            }
        }
        Bitmap& bm = b_.make<Bitmap>();
        bm.image = std::move(image);
        bm.recordedWidth = recordedWidth;
        bm.recordedHeight = recordedHeight;
        bm.resolvedPath = !path.empty() ? path : absolute;
        bm.unusedFile = std::move(unusedFile);
        if (!path.empty()) bm.name = pathWithoutExtension(path);
        else if (!r.name.empty()) bm.name = r.name;
        else bm.name = pathWithoutExtension(shown);
        bm.transparentIndex = transparent;
        bm.isLightMap = lightMap;
        w_.bitmaps.append(bm.handle);
        fileBitmaps_.add(bm);
        bitmaps_.define(in_, fileId, bm.handle);
    }

    void animation() {
        int64_t fileId = id();
        Animation& a = b_.make<Animation>();
        a.name = cut(in_.quoted());
        in_.expect("save");
        a.save = in_.flag();
        in_.expect("dirs");
        std::size_t counts[5];
        for (std::size_t& c : counts) c = lineCount();
        in_.expect("frames");
        for (int d = 0; d < 5; ++d)
            for (std::size_t i = 0; i < counts[d]; ++i) {
                int32_t bm = bitmaps_.need(in_, id());
                a.frames[d].push_back(bm);
            }
        in_.expect("times");
        std::size_t n = lineCount();
        for (std::size_t i = 0; i < n; ++i) a.frameTimes.push_back(static_cast<int32_t>(in_.integer(INT32_MIN, INT32_MAX)));
        endOfRecord();
        w_.animations.append(a.handle);
        animations_.define(in_, fileId, a.handle);
    }

    void group() {
        int64_t fileId = id();
        std::string name = in_.quoted();
        in_.expect("father");
        int32_t father = groups_.need(in_, ref());
        int depth = 0;
        if (father) {
            depth = depth_[father] + 1;
            if (depth > kMaxGroupDepth) in_.fail("groups nested deeper than " + std::to_string(kMaxGroupDepth));
        }
        Group& g = b_.group(std::move(name), father);
        depth_[g.handle] = depth;
        in_.expect("static");
        g.isStatic = in_.flag();
        in_.expect("disabled");
        g.disabled = in_.flag();
        in_.expect("pivot");
        g.pivot = coord();
        in_.expect("origin");
        g.origin = coord();
        in_.expect("axes");
        for (Vec3& c : g.axes.c) c = vec3();
        endOfRecord();
        groups_.define(in_, fileId, g.handle);
        lastChase_ = &g.chase;
        lastChaseIsCamera_ = false;
    }

    void chase() {
        if (!lastChase_) in_.fail("a chase record must follow its group or camera");
        Chase& c = *lastChase_;
        c.type = static_cast<int32_t>(in_.integer(INT32_MIN, INT32_MAX));
        c.distance = in_.number();
        c.softness = in_.number();
        c.speed = in_.number();
        c.friction = in_.number();
        c.elasticity = in_.number();
        c.maxSpeed = in_.number();
        in_.expect("offset");
        c.offset = vec3();
        in_.expect("trackoffset");
        c.trackOffset = vec3();
        in_.expect("force");
        c.force = vec3();
        c.nameToChase = cut(in_.quoted());
        c.trackName = cut(in_.quoted());
        in_.expect("track");
        int64_t track = ref();
        in_.expect("falling");
        c.falling = in_.flag();
        c.fallHeight = in_.number();
        c.fallValue = static_cast<int32_t>(in_.integer(INT32_MIN, INT32_MAX));
        endOfRecord();
        c.track = 0;
        if (lastChaseIsCamera_ && track) cameraTracks_.push_back({lastChase_, track});
        lastChase_ = nullptr;
    }

    void polygon() {
        int64_t fileId = id();
        std::string name = in_.quoted();
        in_.expect("group");
        int32_t group = groups_.need(in_, id());
        Polygon& p = b_.polygon(group);
        p.name = cut(std::move(name));
        in_.expect("enabled");
        p.enabled = in_.flag();
        in_.expect("fill");
        std::string_view fill = in_.word();
        if (fill == "colour") {
            p.fill = FillKind::Colour;
        } else if (fill == "bitmap") {
            p.fill = FillKind::Bitmap;
            p.bitmap = bitmaps_.need(in_, id());
        } else if (fill == "animation") {
            p.fill = FillKind::Animation;
            p.animation = animations_.need(in_, id());
        } else {
            in_.fail("unknown fill \"" + std::string(fill.substr(0, 40)) + "\"");
        }
        in_.expect("rgb");
        p.colour = rgb();
        in_.expect("second");
        p.secondBitmap = bitmaps_.need(in_, ref());
        if (Bitmap* bm = lookup<Bitmap>(p.secondBitmap); bm && bm->isLightMap && bm->ownerPolygon == 0) {
            bm->ownerPolygon = p.handle;
            p.ownsSecond = true;
        }
        in_.expect("blend");
        p.blend = static_cast<uint8_t>(in_.integer(0, 255));
        in_.expect("dim");
        p.diminution = in_.number();
        in_.expect("rotated");
        p.rotated = in_.flag();
        in_.expect("lights");
        std::size_t n = lineCount();
        for (std::size_t i = 0; i < n; ++i) p.lights.push_back(static_cast<int32_t>(id()));  // file ids until the end
        if (!in_.lineDone()) {
            in_.expect("map");
            // Texels per unit of a polygon far smaller than a texel pass the float range.
            for (Vec3* v : {&p.mapOrigin, &p.mapU, &p.mapV})
                for (int i = 0; i < 3; ++i) (*v)[i] = in_.wideNumber();
        }
        endOfRecord();
        if (n) boundPolygons_.push_back(p.handle);
        polygons_.define(in_, fileId);
        lastPolygon_ = &p;
    }

    void point() {
        if (!lastPolygon_) in_.fail("a point record must follow its polygon");
        Point& pt = b_.point(*lastPolygon_, coord());
        pt.uv.x = in_.number();
        pt.uv.y = in_.number();
        pt.brightness = in_.number();
        while (!in_.lineDone()) {
            std::string_view extra = in_.word();
            if (extra == "n") {
                pt.normal = vec3();
                pt.hasNormal = true;
            } else if (extra == "c") {
                pt.rgb = rgb();
            } else {
                in_.fail("unknown point field \"" + std::string(extra.substr(0, 40)) + "\"");
            }
        }
    }

    void camera() {
        int64_t fileId = id();
        Camera& c = b_.make<Camera>();
        c.name = cut(in_.quoted());
        in_.expect("save");
        c.save = in_.flag();
        in_.expect("eye");
        c.eye = coord();
        in_.expect("a1");
        c.a1 = vec3();
        in_.expect("a2");
        c.a2 = vec3();
        in_.expect("a3");
        c.a3 = vec3();
        in_.expect("zoom");
        c.zoom = in_.number();
        in_.expect("near");
        c.nearDist = in_.number();
        endOfRecord();
        w_.cameras.append(c.handle);
        cameras_.define(in_, fileId, c.handle);
        lastChase_ = &c.chase;
        lastChaseIsCamera_ = true;
    }

    void light() {
        int64_t fileId = id();
        Light& l = b_.make<Light>();
        l.name = cut(in_.quoted());
        in_.expect("save");
        l.save = in_.flag();
        in_.expect("pos");
        l.pos = coord();
        in_.expect("dir");
        l.dir = vec3();
        in_.expect("rgb");
        l.rgb = rgb();
        l.ambient = in_.number();
        l.diffuse = in_.number();
        l.specular = in_.number();
        l.shine = in_.number();
        l.reach = in_.number();
        l.type = static_cast<int32_t>(in_.integer(INT32_MIN, INT32_MAX));
        l.disabled = in_.flag();
        l.rayTracing = in_.flag();
        l.autoUpdate = static_cast<int32_t>(in_.integer(INT32_MIN, INT32_MAX));
        in_.expect("target");
        l.target = groups_.need(in_, ref());
        endOfRecord();
        w_.lights.append(l.handle);
        lights_.define(in_, fileId, l.handle);
    }

    void track() {
        int64_t fileId = id();
        Track& t = b_.make<Track>();
        t.name = cut(in_.quoted());
        in_.expect("save");
        t.save = in_.flag();
        in_.expect("cyclic");
        t.cyclic = in_.flag();
        in_.expect("n");
        int64_t n = in_.integer(0, kMaxId);
        endOfRecord();
        // Each point line holds at least "0 0 0" and its line end.
        if (static_cast<std::size_t>(n) > in_.bytesLeft() / 6) in_.fail("track point count " + std::to_string(n) + " larger than the file holds");
        t.pts.reserve(static_cast<std::size_t>(n));
        for (int64_t i = 0; i < n; ++i) {
            if (!in_.nextLine()) in_.fail("the file ends inside a track");
            t.pts.push_back(coord());
            endOfRecord();
        }
        w_.tracks.append(t.handle);
        tracks_.define(in_, fileId, t.handle);
    }

    void background() {
        int64_t fileId = id();
        Background& bg = b_.make<Background>();
        bg.name = cut(in_.quoted());
        in_.expect("save");
        bg.save = in_.flag();
        in_.expect("bitmap");
        bg.bitmap = bitmaps_.need(in_, ref());
        in_.expect("bottom");
        bg.bottom = in_.number();
        in_.expect("bottomint");
        bg.bottomIntensity = in_.number();
        in_.expect("distance");
        bg.distance = in_.number();
        in_.expect("step");
        bg.step = in_.number();
        endOfRecord();
        w_.backgrounds.append(bg.handle);
        backgrounds_.define(in_, fileId, bg.handle);
    }

    void useBackground() {
        int32_t bg = backgrounds_.need(in_, ref());
        endOfRecord();
        if (!opt_.adding) w_.background = bg;
    }

    // References that may point forwards: polygon lights, camera tracks.
    void resolveLater() {
        for (int32_t ph : boundPolygons_) {
            Polygon& p = need<Polygon>(ph);
            std::vector<int32_t> handles;
            for (int32_t fileId : p.lights)
                if (int32_t l = lights_.find(fileId)) handles.push_back(l);
            p.lights.assign(handles.begin(), handles.end());
        }
        for (auto& [c, track] : cameraTracks_) c->track = tracks_.find(track);
        for (int32_t h : b_.createdGroups()) touchGroup(h);
        touchWorld();
    }

    static std::string cut(std::string s) {
        if (s.size() > 254) s.resize(254);
        return s;
    }

    TextCursor& in_;
    ImportBuilder& b_;
    World& w_;
    const ReadOptions& opt_;
    IdMap bitmaps_{"bitmap"}, animations_{"animation"}, groups_{"group"}, cameras_{"camera"}, lights_{"light"},
        tracks_{"track"}, backgrounds_{"background"};
    UniqueIds polygons_{"polygon"};
    FileBitmapIndex fileBitmaps_{w_};
    BitmapFiles files_{opt_.places};
    std::unordered_map<int32_t, int> depth_;
    Polygon* lastPolygon_ = nullptr;
    Chase* lastChase_ = nullptr;
    bool lastChaseIsCamera_ = false;
    std::vector<int32_t> boundPolygons_;
    std::vector<std::pair<Chase*, int64_t>> cameraTracks_;
};

// A whole file in memory of its own, mapped for it and unmapped when done, so that
// reading a large world leaves no hole in the heap behind.
class FileText {
public:
    explicit FileText(const std::string& path) {
        int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) throw ApiError("cannot open " + path);
        struct stat st {};
        std::size_t expected = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) ? static_cast<std::size_t>(st.st_size) : 0;
        bool ok = true;
        reserve(expected + 1);  // one byte more shows the end was reached
        for (;;) {
            if (size_ == capacity_) reserve(capacity_ * 2);
            ssize_t n = ::read(fd, data_ + size_, capacity_ - size_);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                ok = n == 0;
                break;
            }
            size_ += static_cast<std::size_t>(n);
        }
        ::close(fd);
        if (!ok) {
            release();
            throw ApiError("cannot read " + path);
        }
    }
    ~FileText() { release(); }
    FileText(const FileText&) = delete;
    FileText& operator=(const FileText&) = delete;

    std::string_view view() const { return {data_, size_}; }

private:
    void reserve(std::size_t n) {
        n = std::max<std::size_t>(n, 1 << 16);
        void* fresh = ::mmap(nullptr, n, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (fresh == MAP_FAILED) {
            release();
            throw std::bad_alloc();
        }
        if (data_) std::memcpy(fresh, data_, size_);
        if (data_) ::munmap(data_, capacity_);
        data_ = static_cast<char*>(fresh);
        capacity_ = n;
    }
    void release() {
        if (data_) ::munmap(data_, capacity_);
        data_ = nullptr;
        size_ = capacity_ = 0;
    }

    char* data_ = nullptr;
    std::size_t size_ = 0, capacity_ = 0;
};

// A world file read a block at a time into the text cursor: the file is never
// held whole, which would add its size to the peak of a load. An .x file, which
// its reader takes whole, goes through FileText.
class FileBlocks {
public:
    explicit FileBlocks(const std::string& path) : path_(path) {
        fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd_ < 0) throw ApiError("cannot open " + path);
        struct stat st {};
        regular_ = ::fstat(fd_, &st) == 0 && S_ISREG(st.st_mode);
        size_ = regular_ ? static_cast<std::size_t>(st.st_size) : 0;
        if (regular_) version_ = versionOf(st);
    }
    ~FileBlocks() { ::close(fd_); }
    FileBlocks(const FileBlocks&) = delete;
    FileBlocks& operator=(const FileBlocks&) = delete;

    // Only a regular file can be looked at before it is read.
    bool streamable() const { return regular_; }
    // The version of the file opened, taken before any of it was read: its
    // place, size and time of change.
    const std::optional<FileVersion>& version() const { return version_; }
    std::size_t size() const { return size_; }
    // The file's first bytes, read without moving.
    std::string head(std::size_t n) const {
        std::string out(n, '\0');
        const ssize_t got = ::pread(fd_, out.data(), n, 0);
        out.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
        return out;
    }
    std::size_t read(char* into, std::size_t room) {
        for (;;) {
            const ssize_t n = ::read(fd_, into, room);
            if (n >= 0) return static_cast<std::size_t>(n);
            if (errno != EINTR) throw ApiError("cannot read " + path_);
        }
    }
    // The objects the file makes, read without moving, a block at a time.
    std::size_t objectsMade(BitmapRecords& bitmaps) const { return tally(bitmaps, {}, false).objects; }

    // What the file makes (with kinds, the cameras, lights and groups named
    // groupName too), read without moving. A large file is read in pieces on
    // several threads: counted on one, it would add a fifth to its load.
    WorldTally tally(BitmapRecords& bitmaps, std::string_view groupName, bool kinds) const {
        const std::size_t pieces = std::min<std::size_t>(std::max(1u, std::thread::hardware_concurrency()), 8);
        constexpr std::size_t kSmallestPiece = std::size_t{16} << 20;
        if (pieces > 1 && size_ >= 2 * kSmallestPiece) {
            try {
                return tallyInPieces(bitmaps, groupName, kinds, std::min(pieces, size_ / kSmallestPiece));
            } catch (const std::exception&) {
                // Read again on one thread: a record's error names its line there.
            }
        }
        TextCursor in(reader(0, size_), size_, path_);
        if (!kinds) return WorldTally{ombrel::objectsMade(in, &bitmaps)};
        return tallyOf(in, groupName, &bitmaps);
    }

private:
    // Hands out the bytes from `from` up to `to`, without moving the file's offset.
    TextCursor::Refill reader(std::size_t from, std::size_t to) const {
        return [this, at = from, to](char* into, std::size_t room) mutable -> std::size_t {
            for (;;) {
                const std::size_t wanted = std::min(room, to - at);
                if (wanted == 0) return 0;
                const ssize_t n = ::pread(fd_, into, wanted, static_cast<off_t>(at));
                if (n < 0 && errno == EINTR) continue;
                if (n < 0) throw ApiError("cannot read " + path_);
                at += static_cast<std::size_t>(n);
                return static_cast<std::size_t>(n);
            }
        };
    }

    // Where the first line starting at or after at begins (the file's size if none).
    std::size_t lineStartFrom(std::size_t at) const {
        char window[4096];
        while (at < size_) {
            const ssize_t n = ::pread(fd_, window, std::min(sizeof window, size_ - at), static_cast<off_t>(at));
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) throw ApiError("cannot read " + path_);
            if (const void* nl = std::memchr(window, '\n', static_cast<std::size_t>(n)))
                return at + static_cast<std::size_t>(static_cast<const char*>(nl) - window) + 1;
            at += static_cast<std::size_t>(n);
        }
        return size_;
    }

    WorldTally tallyInPieces(BitmapRecords& bitmaps, std::string_view groupName, bool kinds,
                             std::size_t pieces) const {
        std::vector<std::size_t> starts{0};
        for (std::size_t i = 1; i < pieces; ++i) starts.push_back(std::max(starts.back(), lineStartFrom(size_ / pieces * i - 1)));
        starts.push_back(size_);
        std::vector<TallyPiece> counted(pieces);
        std::atomic<std::size_t> next{0};
        std::atomic<bool> stop{false};
        const auto work = [&] {
            for (std::size_t i; !stop && (i = next++) < pieces;) {
                TextCursor in(reader(starts[i], starts[i + 1]), starts[i + 1] - starts[i], path_);
                counted[i] = tallyPiece(in, groupName, kinds, true);
            }
        };
        WorkerPool pool("world tally", [&] { stop = true; });
        for (std::size_t t = 1; t < pieces; ++t)
            if (!pool.start(work)) break;
        pool.here(work);
        pool.finish();
        WorldTally total;
        for (const TallyPiece& piece : counted)
            if (!joinPiece(total, piece, bitmaps)) break;
        return total;
    }

    std::string path_;
    int fd_ = -1;
    bool regular_ = false;
    std::size_t size_ = 0;
    std::optional<FileVersion> version_;
};

// The last file the host had tallied, so that the load that follows at once
// takes its count instead of reading the file a second time. Bitmaps were told
// apart by the folders the tally was made with, against the world then (an
// empty one, as the load's own).
struct TalliedFile {
    FileVersion version;
    std::string searchFolder, bitmapFolder;
    std::size_t objects = 0;
};
std::optional<TalliedFile>& lastTally() {
    static std::optional<TalliedFile> tally;
    return tally;
}

// The tally made of the file a load opened, if any, taken once.
std::optional<std::size_t> takeTally(const FileBlocks& file, const ReadOptions& opt) {
    std::optional<TalliedFile> tally;
    std::swap(tally, lastTally());
    if (!tally || opt.adding || !file.version() || !(*file.version() == tally->version) ||
        tally->searchFolder != opt.places.searchFolder || tally->bitmapFolder != opt.places.bitmapFolder)
        return std::nullopt;
    return tally->objects;
}

// Nearly every line is a record with a handle: room for them all at once. Room
// reserved and not used costs address space only.
void reserveRecords(std::size_t lines, ImportBuilder& builder) {
    state().handles.reserve(lines);
    builder.reserve(lines);
}

// Refused before anything is made where the world cannot hold what the file
// makes: counted only where the file may hold more than the room (at most
// `most` objects), so that an ordinary load reads its file once.
template <class Count>
void refuseWhenTooMany(std::size_t most, Count&& count) {
    if (const std::size_t room = state().handles.room(); most > room)
        if (const std::size_t needed = count(); needed > room) throw WorldFull(needed, room);
}

// A read that meets a full world all the same (records of more than one object
// each, an .x file) leaves nothing behind, its builder taking all it made with
// it, and is refused with the file's count.
template <class Count, class Read>
auto refusedWhenFull(Count&& count, Read&& read) {
    const std::size_t room = state().handles.room();
    try {
        return read();
    } catch (const WorldFull&) {
        // A count the reader outgrew (a merge's own root group) says only "more than".
        const std::size_t needed = count();
        throw WorldFull(needed > room ? needed : 0, room);
    }
}

// The objects a load of data into the open world makes.
std::size_t objectsLoaded(std::string_view data, const ReadOptions& opt) {
    TalliedBitmaps bitmaps(needWorld(), opt.places);
    return objectsIn(data, &bitmaps);
}

// Reads data into the open world through builder.
void readInto(std::string_view data, ImportBuilder& builder, const ReadOptions& opt) {
    std::size_t lines = 1;
    for (const char *p = data.data(), *end = p + data.size();; ++lines) {
        p = static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(end - p)));
        if (!p) break;
        ++p;
    }
    // No more objects than lines.
    refuseWhenTooMany(lines, [&] { return objectsLoaded(data, opt); });
    reserveRecords(lines, builder);
    if (looksLikeX(data)) {
        importX(data, builder, opt.places);
        builder.modelRead();
        for (int32_t h : builder.createdGroups()) touchGroup(h);
        return;
    }
    TextCursor in(data, opt.places.worldFile);
    WorldReader(in, builder, opt).read();
}

// Reads our text format, handed out in pieces by refill, into the open world
// through builder.
void readTextInto(TextCursor::Refill refill, std::size_t total, ImportBuilder& builder, const ReadOptions& opt) {
    // A point's line, the most of a world, takes some 25 bytes and more.
    constexpr std::size_t kShortestLikelyLine = 24;
    reserveRecords(std::min<std::size_t>(total / kShortestLikelyLine + 1, kMaxHandles), builder);
    TextCursor in(std::move(refill), total, opt.places.worldFile);
    WorldReader(in, builder, opt).read();
}

// Reads the file at path into the open world through builder; what follows the
// read (a merge's root group) runs in `then`, under the same refusal.
template <class Then>
auto readFileInto(const std::string& path, ImportBuilder& builder, const ReadOptions& opt, Then&& then,
                  std::optional<FileVersion>* version = nullptr) {
    FileBlocks file(path);
    if (version) *version = file.version();
    if (!file.streamable() || looksLikeX(file.head(7))) {  // "xof ", after a byte-order mark if any
        FileText text(path);
        return refusedWhenFull([&] { return objectsLoaded(text.view(), opt); },
                               [&] {
                                   readInto(text.view(), builder, opt);
                                   return then();
                               });
    }
    const std::optional<std::size_t> tallied = takeTally(file, opt);
    const auto count = [&] {
        if (tallied) return *tallied;
        TalliedBitmaps bitmaps(needWorld(), opt.places);
        return file.objectsMade(bitmaps);
    };
    refuseWhenTooMany(file.size() / kFewestRecordBytes + 1, count);
    return refusedWhenFull(count, [&] {
        readTextInto([&file](char* into, std::size_t room) { return file.read(into, room); }, file.size(), builder,
                     opt);
        return then();
    });
}

ReadOptions options(const std::string& path, const std::string& search, const std::string& bitmaps, int32_t mode,
                    bool adding) {
    ReadOptions opt;
    opt.places = {path, search, bitmaps};
    opt.mode = mode;
    opt.adding = adding;
    return opt;
}

std::string baseNameOf(const std::string& path) {
    std::string base = pathWithoutExtension(fileNameOf(path));
    return base.empty() ? std::string("world") : base;
}

}  // namespace

void readWorldData(std::string_view data, const std::string& path, const std::string& searchFolder,
                   const std::string& bitmapFolder, int32_t mode) {
    const ReadOptions opt = options(path, searchFolder, bitmapFolder, mode, false);
    refusedWhenFull([&] { return objectsLoaded(data, opt); }, [&] {
        ImportBuilder builder(needWorld());
        readInto(data, builder, opt);
        builder.commit();
    });
    touchBindings();
}

void readWorldText(TextCursor::Refill refill, std::size_t total, const std::string& path,
                   const std::string& searchFolder, const std::string& bitmapFolder, int32_t mode) {
    ImportBuilder builder(needWorld());
    readTextInto(std::move(refill), total, builder, options(path, searchFolder, bitmapFolder, mode, false));
    builder.commit();
    touchBindings();
}

Tallied tallyWorldFile(const std::string& path, std::string_view groupName, std::size_t spare, WorldTally& tally) {
    lastTally().reset();
    FileBlocks file(path);
    // A pipe is read once, by the load.
    if (!file.streamable() || looksLikeX(file.head(7))) return Tallied::OnlyOnceBuilt;
    if (file.size() / kFewestRecordBytes + 1 + spare <= state().handles.room()) return Tallied::SurelyFits;
    const World& w = needWorld();
    TalliedBitmaps bitmaps(w, FilePlaces{path, w.searchFolder, w.bitmapFolder});
    tally = file.tally(bitmaps, groupName, true);
    if (file.version()) lastTally() = TalliedFile{*file.version(), w.searchFolder, w.bitmapFolder, tally.objects};
    return Tallied::Counted;
}

void readWorldFile(const std::string& path, const std::string& searchFolder, const std::string& bitmapFolder,
                   int32_t mode) {
    const std::string recorded = namerPath(linkTarget(path));
    state().worldFiles.erase(recorded);
    ImportBuilder builder(needWorld());
    std::optional<FileVersion> version;
    readFileInto(path, builder, options(path, searchFolder, bitmapFolder, mode, false), [] {}, &version);
    pauseHereIfAsked("world-read");
    builder.commit();
    touchBindings();
    // The version read, not what is at the path now: a save landing during the
    // read is another version.
    if (version) state().worldFiles[recorded] = *version;
}

int32_t addWorldFile(const std::string& path, const std::string& searchFolder, const std::string& bitmapFolder,
                     Vec3 location) {
    ImportBuilder builder(needWorld());
    const int32_t root =
        readFileInto(path, builder, options(path, searchFolder, bitmapFolder, OMBREL_LOAD_EDITOR, true),
                     [&] {
                         const int32_t added = rootAddedGroups(builder, baseNameOf(path));
                         // A root made for the file's top groups adds a level.
                         checkNesting(added, 0);
                         return added;
                     });
    Group& g = need<Group>(root);
    moveGroup(g, location - groupLocation(g));
    builder.commit();
    touchBindings();
    return root;
}

}  // namespace ombrel
