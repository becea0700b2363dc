// Writing world files in our text format. The world file and the bitmap files it
// needs are replaced together (FileBatch), so a failed save leaves the previous
// files as they were and adds none.
#include "file_replace.h"
#include "io_build.h"
#include "io_text.h"
#include "io_world.h"
#include "image_io.h"
#include "lightmap.h"
#include "new_file_names.h"
#include "save_anchors.h"
#include "task_pool.h"
#include "worker_pool.h"

#include "ombrel_types.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cctype>
#include <charconv>
#include <cmath>
#include <condition_variable>
#include <exception>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include <sys/stat.h>

namespace fs = std::filesystem;

namespace ombrel {
namespace {

// Handles of one kind in the order they are written, with their file ids 1, 2...
class Numbering {
public:
    bool add(int32_t h) {
        if (h == 0 || ids_.count(h)) return false;
        order_.push_back(h);
        ids_.emplace(h, static_cast<int64_t>(order_.size()));
        return true;
    }
    int64_t id(int32_t h) const {
        auto it = ids_.find(h);
        return it == ids_.end() ? 0 : it->second;
    }
    bool has(int32_t h) const { return ids_.count(h) != 0; }
    const std::vector<int32_t>& order() const { return order_; }

private:
    std::vector<int32_t> order_;
    std::unordered_map<int32_t, int64_t> ids_;
};

class WorldWriter {
public:
    WorldWriter(const std::string& path, fs::path folder, int32_t group, int32_t flags)
        : path_(path), flags_(flags), w_(needWorld()), folder_(std::move(folder)) {
        if (folder_.empty()) folder_ = ".";
        collect(group);
        refuseNonFinite();
    }

    // Hands the file's text to emit piece by piece, in order, until emit fails;
    // false then. The polygons, most of any world, are formatted in parallel
    // chunks while the ones before them are being written.
    bool write(const std::function<bool(const std::string&)>& emit) {
        std::string out;
        out.reserve(4096);
        out += "OMBREL-WORLD 1\n";
        // Which recorded files were the world's own, should its folder be copied or
        // moved; a portable world names no absolute path.
        if (!(flags_ & OMBREL_SAVE_PORTABLE)) {
            out += "saved-in ";
            appendQuoted(out, absoluteFolder(folder_.string()));
            out += '\n';
        }
        if (flags_ & OMBREL_SAVE_WORLD_OBJECTS) {
            out += "atmosphere ";
            rgb(out, w_.fog);
            sp(out);
            appendNumber(out, w_.fogIntensity);
            out += '\n';
        }
        for (int32_t h : bitmaps_.order()) bitmap(out, h);
        for (int32_t h : animations_.order()) animation(out, h);
        for (int32_t h : groups_.order()) group(out, h);
        if (!emit(out) || !emitPolygons(emit)) return false;
        std::string tail;
        for (int32_t h : cameras_.order()) camera(tail, h);
        for (int32_t h : lights_.order()) light(tail, h);
        for (int32_t h : tracks_.order()) track(tail, h);
        for (int32_t h : backgrounds_.order()) background(tail, h);
        if ((flags_ & OMBREL_SAVE_WORLD_OBJECTS) && backgrounds_.has(w_.background)) {
            tail += "use-background ";
            appendInt(tail, backgrounds_.id(w_.background));
            tail += '\n';
        }
        tail += "end\n";
        return emit(tail);
    }

    // Light maps (0x200) and, in a portable save (0x40), copies of the pictures
    // go into <folder>/bitmaps as new files of the batch, before the world file:
    // no file there is ever replaced (see placeLightMap, placeCopy).
    void writeBitmapFiles(FileBatch& batch) {
        const fs::path dir = folder_ / "bitmaps";
        std::error_code ec;
        mapsFolder_ = fs::absolute(dir, ec).lexically_normal();
        names_.emplace(mapsFolder_, path_);
        bool dirMade = false;
        const auto makeDir = [&] {
            if (!dirMade) batch.makeFolder(dir.string());
            dirMade = true;
        };
        std::vector<std::pair<std::string, FileProducer>> newFiles;
        for (int32_t h : bitmaps_.order()) {
            Bitmap& bm = need<Bitmap>(h);
            bool lightMap = bm.isLightMap && (flags_ & OMBREL_SAVE_LIGHTMAPS);
            // Referenced where it is: its run file must exist by now.
            if (bm.isLightMap && !lightMap) writeDueRunFile(bm);
            if (lightMap) {
                makeDir();
                if (std::string file = placeLightMap(h, newFiles); !file.empty()) written_[h] = file;
                continue;
            }
            if (!(flags_ & OMBREL_SAVE_PORTABLE)) continue;
            const std::string source = sourceFile(bm);
            if (source.empty()) continue;  // a placeholder: nothing to copy
            makeDir();
            written_[h] = placeCopy(h, source, newFiles);
        }
        retakeUnfinishedCopies(newFiles);
        // Thousands of small files: encoded and written by threads together. A
        // name another save took meanwhile (or has in another case) gives way to
        // the next free one of its kind.
        batch.addAll(newFiles, true, [this](const std::string& taken) { return names_->nextAfterTaken(taken); });
    }

    // Puts the new files in place before the world file that names them is
    // written, so that it names them as placed.
    void placeNewFiles(FileBatch& batch) {
        const std::vector<FileBatch::PlacedFile> placed = batch.placeFresh();
        // A file that went under another name is named so by every picture it holds.
        std::unordered_map<std::string, std::string> moved;
        for (std::size_t i = 0; i < placed.size() && i < newFiles_.size(); ++i) {
            if (newFiles_[i].file != placed[i].path) moved.emplace(newFiles_[i].file, placed[i].path);
            newFiles_[i].file = placed[i].path;
            named_[placed[i].path] = {placed[i].device, placed[i].inode, true};
        }
        if (!moved.empty())
            for (auto& [h, file] : written_)
                if (auto m = moved.find(file); m != moved.end()) file = m->second;
    }

    // Every file of the maps' folder the world names is there as this save made
    // it, or as it was when first checked for one the save keeps: else another
    // program took it (a sweep that found this save unheld, as where only this
    // process cannot lock). Before the world goes in place, so that the old one
    // stays, and after. A file this save placed where a sweep took its anchor is
    // gone, whatever now has its numbers.
    void checkNamedFiles(FileBatch& batch) {
        // The new files all went in the maps' folder: asked once.
        std::optional<bool> swept;
        for (const auto& [h, file] : written_) {
            struct stat st {};
            const bool found = ::stat(file.c_str(), &st) == 0;
            const int error = found ? 0 : errno;
            // A check that cannot look says why, not that the file went.
            if (error != 0 && error != ENOENT && error != ENOTDIR)
                throw ApiError("cannot write " + path_ + ": cannot check " + file + ", which it names: " +
                               std::generic_category().message(error));
            const bool there = found && S_ISREG(st.st_mode);
            const auto [as, first] = named_.try_emplace(file, Numbers{st.st_dev, st.st_ino, false});
            if (as->second.placedHere && !swept) swept = batch.sweptIn(folderOf(file));
            if (there && !(as->second.placedHere && *swept) &&
                (first || (as->second.device == st.st_dev && as->second.inode == st.st_ino)))
                continue;
            throw ApiError("cannot write " + path_ + ": " + file + ", which it names, was " +
                           (there ? "replaced" : "removed") + " while it was saved");
        }
    }

    // Once the files are in place, new light maps remember theirs.
    void keepNewLightMapFiles() {
        for (const NewFile& f : newFiles_)
            if (Bitmap* bm = f.lightMap ? lookup<Bitmap>(f.bitmap) : nullptr) bm->resolvedPath = f.file;
    }

private:
    // Polygon ids are their places in the order, so chunks need nothing from each
    // other; the workers only read the world.
    bool emitPolygons(const std::function<bool(const std::string&)>& emit) const {
        const std::vector<int32_t>& order = polygons_.order();
        constexpr std::size_t kPerChunk = 4096;
        const std::size_t chunks = (order.size() + kPerChunk - 1) / kPerChunk;
        const std::size_t workers = std::min<std::size_t>(chunks, std::max(1u, std::thread::hardware_concurrency()));
        std::vector<std::string> texts(chunks);
        std::vector<char> done(chunks, 0);
        std::mutex mutex;
        std::condition_variable ready;
        std::atomic<std::size_t> next{0};
        std::atomic<bool> stop{false};
        auto make = [&](std::size_t c) {
            std::string& out = texts[c];
            const std::size_t from = c * kPerChunk, to = std::min(order.size(), from + kPerChunk);
            out.reserve((to - from) * 200);
            for (std::size_t i = from; i < to; ++i) polygon(out, order[i], static_cast<int64_t>(i) + 1);
        };
        auto work = [&] {
            for (std::size_t c; !stop && (c = next++) < chunks;) {
                make(c);
                {
                    std::lock_guard<std::mutex> lock(mutex);
                    done[c] = 1;
                }
                ready.notify_all();
            }
        };
        // A chunk that fails, here or on a worker, fails the file: the rest stop.
        WorkerPool pool("world text", [&] {
            {
                std::lock_guard<std::mutex> lock(mutex);
                stop = true;
            }
            ready.notify_all();
        });
        // A worker that cannot be started leaves its chunks to the others; with
        // none, this thread makes each chunk as its turn comes.
        for (std::size_t t = 0; t < workers; ++t)
            if (!pool.start(work)) break;
        const bool alone = pool.empty();
        bool written = true;
        pool.here([&] {
            for (std::size_t c = 0; c < chunks; ++c) {
                if (alone) {
                    make(c);
                } else {
                    std::unique_lock<std::mutex> lock(mutex);
                    ready.wait(lock, [&] { return done[c] != 0 || stop; });
                    if (!done[c]) return;
                }
                if (!emit(texts[c])) {
                    written = false;
                    return;
                }
                std::string().swap(texts[c]);
            }
        });
        stop = true;
        pool.finish();
        return written;
    }

    static void sp(std::string& out) { out += ' '; }
    static void num(std::string& out, double v) {
        out += ' ';
        appendNumber(out, v);
    }
    static void vec(std::string& out, Vec3 v) {
        num(out, v.x);
        num(out, v.y);
        num(out, v.z);
    }
    static void rgb(std::string& out, Rgb8 c) {
        appendInt(out, c.r);
        sp(out);
        appendInt(out, c.g);
        sp(out);
        appendInt(out, c.b);
    }
    static void flag(std::string& out, const char* key, bool v) {
        out += ' ';
        out += key;
        out += v ? " 1" : " 0";
    }
    static void ref(std::string& out, const char* key, int64_t id) {
        out += ' ';
        out += key;
        out += ' ';
        appendInt(out, id);
    }

    static FileProducer copyOf(const std::string& source, const std::string& target) {
        return [source, target](const FileSink& sink) {
            std::ifstream in(source, std::ios::binary);
            if (!in) throw ApiError("cannot copy bitmap " + source + " to " + target + ": cannot read it");
            std::vector<char> block(std::size_t(1) << 16);
            while (in.read(block.data(), std::streamsize(block.size())) || in.gcount() > 0)
                if (!sink(block.data(), std::size_t(in.gcount()))) return false;
            if (in.bad()) throw ApiError("cannot copy bitmap " + source + " to " + target + ": cannot read it");
            return true;
        };
    }

    // The file a bitmap was read from; "" for a placeholder whose file is missing.
    static std::string sourceFile(const Bitmap& bm) {
        std::error_code ec;
        if (!bm.resolvedPath.empty() && fs::is_regular_file(bm.resolvedPath, ec)) return bm.resolvedPath;
        for (const char* ext : {".bmp", ".jpg", ".jpeg", ".BMP", ".JPG", ".JPEG"})
            if (fs::is_regular_file(bm.name + ext, ec)) return bm.name + ext;
        return {};
    }
    static std::string referencePath(const Bitmap& bm) {
        std::string p = !bm.resolvedPath.empty() ? bm.resolvedPath : sourceFile(bm);
        if (p.empty()) p = bm.name + ".bmp";
        std::error_code ec;
        fs::path abs = fs::absolute(p, ec);
        return ec ? p : abs.lexically_normal().string();
    }
    std::string storedFileName(const Bitmap& bm) const {
        if (auto placed = written_.find(bm.handle); placed != written_.end()) return fileNameOf(placed->second);
        if (bm.isLightMap && (flags_ & OMBREL_SAVE_LIGHTMAPS)) return fileNameOf(bm.name) + ".bmp";
        return fileNameOf(referencePath(bm));
    }

    // A new file of this save, written by produce, placed before the world.
    std::string addNew(int32_t h, const fs::path& target, bool lightMap, FileProducer produce,
                       std::vector<std::pair<std::string, FileProducer>>& newFiles) {
        newFiles.emplace_back(target.string(), std::move(produce));
        newFiles_.push_back({h, target.string(), lightMap});
        return target.string();
    }

    // The light map's file in the maps' folder: its own one there when it still
    // exists (loaded from it, or written by an earlier save), else a new one
    // under the first free LIGHTMAP_<n>.bmp, which the map remembers once the
    // save is done. "" for a stand-in without a picture.
    std::string placeLightMap(int32_t h, std::vector<std::pair<std::string, FileProducer>>& newFiles) {
        Bitmap& bm = need<Bitmap>(h);
        std::error_code ec;
        if (!bm.resolvedPath.empty()) {
            const fs::path own = fs::absolute(bm.resolvedPath, ec).lexically_normal();
            if (own.parent_path() == mapsFolder_ && fs::is_regular_file(own, ec)) return own.string();
        }
        if (!bm.image || bm.recordedWidth > 0) return {};
        const fs::path target = names_->nextLightMap();
        // The picture is only read while the save runs.
        std::shared_ptr<const Image> image = bm.image;
        return addNew(h, target, true,
                      [image, file = target.string()](const FileSink& sink) {
                          const std::vector<uint8_t> bytes = encodeImageFile(*image, file);
                          return sink(bytes.data(), bytes.size());
                      },
                      newFiles);
    }

    // The file in the maps' folder that holds the picture read from source (see
    // NewFileNames::copyOf): no file already there is ever replaced.
    std::string placeCopy(int32_t h, const std::string& source, std::vector<std::pair<std::string, FileProducer>>& newFiles) {
        const NewFileNames::Copy copy = names_->copyOf(fileNameOf(referencePath(need<Bitmap>(h))), source);
        if (!copy.fresh) return copy.file.string();
        return addNew(h, copy.file, false, copyOf(source, copy.file.string()), newFiles);
    }

    // A picture kept as a file another save may still remove gets a copy of its own.
    void retakeUnfinishedCopies(std::vector<std::pair<std::string, FileProducer>>& newFiles) {
        for (const NewFileNames::Retaken& r : names_->settleKeptCopies()) {
            int32_t first = 0;
            for (auto& [h, file] : written_)
                if (file == r.from) {
                    file = r.to;
                    first = h;
                }
            addNew(first, r.to, false, copyOf(r.source, r.to), newFiles);
        }
    }

    void collect(int32_t top) {
        bool fills = flags_ & OMBREL_SAVE_FILLS;
        bool worldObjects = flags_ & OMBREL_SAVE_WORLD_OBJECTS;
        std::vector<int32_t> neededBitmaps, neededAnimations;
        auto needAnimation = [&](int32_t a) {
            if (const Animation* an = lookup<Animation>(a)) {
                neededAnimations.push_back(a);
                for (const auto& dir : an->frames) neededBitmaps.insert(neededBitmaps.end(), dir.begin(), dir.end());
            }
        };
        if (flags_ & OMBREL_SAVE_GEOMETRY) {
            std::vector<int32_t> stack{top};
            while (!stack.empty()) {
                int32_t h = stack.back();
                stack.pop_back();
                const Group* g = lookup<Group>(h);
                if (!g || !groups_.add(h)) continue;
                g->polygons.forEach([&](int32_t ph) {
                    const Polygon* p = lookup<Polygon>(ph);
                    if (!p || !p->added) return;
                    polygons_.add(ph);
                    if (!fills) return;
                    if (p->fill == FillKind::Bitmap) neededBitmaps.push_back(p->bitmap);
                    if (p->fill == FillKind::Animation) needAnimation(p->animation);
                    neededBitmaps.push_back(p->secondBitmap);
                });
                std::vector<int32_t> kids = g->children.toVector();
                for (auto it = kids.rbegin(); it != kids.rend(); ++it) stack.push_back(*it);
            }
        }
        if (worldObjects) {
            w_.cameras.forEach([&](int32_t h) {
                if (const Camera* c = lookup<Camera>(h); c && c->save) cameras_.add(h);
            });
            w_.lights.forEach([&](int32_t h) {
                if (const Light* l = lookup<Light>(h); l && l->save) lights_.add(h);
            });
            w_.tracks.forEach([&](int32_t h) {
                if (const Track* t = lookup<Track>(h); t && t->save) tracks_.add(h);
            });
            w_.backgrounds.forEach([&](int32_t h) {
                if (const Background* b = lookup<Background>(h); b && b->save) {
                    backgrounds_.add(h);
                    neededBitmaps.push_back(b->bitmap);
                }
            });
            w_.animations.forEach([&](int32_t h) {
                if (const Animation* a = lookup<Animation>(h); a && a->save) needAnimation(h);
            });
            w_.bitmaps.forEach([&](int32_t h) {
                if (const Bitmap* b = lookup<Bitmap>(h); b && !b->isLightMap && b->save) neededBitmaps.push_back(h);
            });
        }
        // World list order first, so that a reloaded world writes the same file.
        std::unordered_set<int32_t> wantBitmaps(neededBitmaps.begin(), neededBitmaps.end());
        std::unordered_set<int32_t> wantAnimations(neededAnimations.begin(), neededAnimations.end());
        w_.bitmaps.forEach([&](int32_t h) {
            if (wantBitmaps.count(h)) bitmaps_.add(h);
        });
        for (int32_t h : neededBitmaps)
            if (lookup<Bitmap>(h)) bitmaps_.add(h);
        w_.animations.forEach([&](int32_t h) {
            if (wantAnimations.count(h)) animations_.add(h);
        });
        for (int32_t h : neededAnimations) animations_.add(h);
    }

    // "Finite" as a load reads a number back: what a float holds.
    static bool finite(std::initializer_list<double> values) {
        for (double v : values)
            if (!fitsFloat(v)) return false;
        return true;
    }
    static bool finite(const Vec3& v) { return fitsFloat(v); }
    static bool finite(const Chase& c) {
        return finite({c.distance, c.softness, c.speed, c.friction, c.elasticity, c.maxSpeed, c.fallHeight}) &&
               finite(c.offset) && finite(c.trackOffset) && finite(c.force);
    }
    // Only what the file holds of the polygon counts.
    bool finite(const Polygon& p) const {
        if (!finite({p.diminution})) return false;
        if ((flags_ & OMBREL_SAVE_FILLS) && bitmaps_.id(p.secondBitmap) &&
            !(ombrel::finite(p.mapOrigin) && ombrel::finite(p.mapU) && ombrel::finite(p.mapV)))
            return false;
        for (int32_t ph : p.points)
            if (const Point* pt = lookup<Point>(ph))
                if (!finite(pt->pos) || !finite({pt->uv.x, pt->uv.y, pt->brightness}) ||
                    (pt->hasNormal && !finite(pt->normal)))
                    return false;
        return true;
    }

    // The place in the order of the first polygon holding a number that is not
    // finite, the order's size when none does. Read by threads together, as the
    // polygons are formatted.
    std::size_t firstNonFinitePolygon() const {
        const std::vector<int32_t>& order = polygons_.order();
        constexpr std::size_t kPerChunk = 4096;
        const std::size_t chunks = (order.size() + kPerChunk - 1) / kPerChunk;
        std::atomic<std::size_t> first{order.size()};
        runTasks(chunks, [&](std::size_t c) {
            const std::size_t from = c * kPerChunk, to = std::min(order.size(), from + kPerChunk);
            for (std::size_t i = from; i < to && i < first; ++i) {
                const Polygon* p = lookup<Polygon>(order[i]);
                if (!p || finite(*p)) continue;
                for (std::size_t seen = first; i < seen && !first.compare_exchange_weak(seen, i);) {
                }
                break;
            }
        });
        return first;
    }

    // A number written as "nan", "inf" or beyond the float range makes a file no
    // load reads back: such a world is refused before any file is touched.
    void refuseNonFinite() const {
        auto refuse = [&](const std::string& what) {
            throw ApiError("cannot write " + path_ + ": " + what + " holds a number that is not finite or beyond the float range");
        };
        auto named = [](const char* kind, const std::string& name) { return std::string(kind) + " \"" + name + "\""; };
        if ((flags_ & OMBREL_SAVE_WORLD_OBJECTS) && !finite({w_.fogIntensity})) refuse("the atmosphere");
        if (const std::size_t bad = firstNonFinitePolygon(); bad < polygons_.order().size()) {
            const Polygon& p = need<Polygon>(polygons_.order()[bad]);
            const Group* g = lookup<Group>(p.group);
            refuse((p.name.empty() ? std::string("a polygon") : named("polygon", p.name)) +
                   (g ? " of " + named("group", g->name) : std::string()));
        }
        for (int32_t h : groups_.order()) {
            const Group& g = need<Group>(h);
            if (!finite(g.pivot) || !finite(g.origin) || !finite(g.axes.c[0]) || !finite(g.axes.c[1]) ||
                !finite(g.axes.c[2]) || !finite(g.chase))
                refuse(named("group", g.name));
        }
        for (int32_t h : cameras_.order()) {
            const Camera& c = need<Camera>(h);
            if (!finite(c.eye) || !finite(c.a1) || !finite(c.a2) || !finite(c.a3) || !finite({c.zoom, c.nearDist}) ||
                !finite(c.chase))
                refuse(named("camera", c.name));
        }
        for (int32_t h : lights_.order()) {
            const Light& l = need<Light>(h);
            if (!finite(l.pos) || !finite(l.dir) || !finite({l.ambient, l.diffuse, l.specular, l.shine, l.reach}))
                refuse(named("light", l.name));
        }
        for (int32_t h : tracks_.order()) {
            const Track& t = need<Track>(h);
            for (const Vec3& p : t.pts)
                if (!finite(p)) refuse(named("track", t.name));
        }
        for (int32_t h : backgrounds_.order()) {
            const Background& b = need<Background>(h);
            if (!finite({b.bottom, b.bottomIntensity, b.distance, b.step})) refuse(named("background", b.name));
        }
    }

    void bitmap(std::string& out, int32_t h) {
        const Bitmap& bm = need<Bitmap>(h);
        out += "bitmap ";
        appendInt(out, bitmaps_.id(h));
        sp(out);
        bool portable = flags_ & OMBREL_SAVE_PORTABLE;
        std::string file = storedFileName(bm);
        auto copied = written_.find(h);
        if (portable) {
            appendQuoted(out, pathWithoutExtension(file));
            sp(out);
            appendQuoted(out, "");
        } else {
            const std::string source = copied != written_.end() ? copied->second : referencePath(bm);
            // A map saved beside the world is named by that file, as a reopen names
            // it, not by the run folder it was made in, which goes with the run.
            appendQuoted(out, bm.isLightMap && copied != written_.end() ? pathWithoutExtension(source) : bm.name);
            sp(out);
            appendQuoted(out, source);
        }
        sp(out);
        appendQuoted(out, file);
        sp(out);
        appendInt(out, bm.transparentIndex);
        if (bm.isLightMap) {
            out += " lightmap ";
            appendInt(out, std::max(bm.width(), 1));
            sp(out);
            appendInt(out, std::max(bm.height(), 1));
        }
        out += '\n';
    }

    void animation(std::string& out, int32_t h) {
        const Animation& a = need<Animation>(h);
        out += "animation ";
        appendInt(out, animations_.id(h));
        sp(out);
        appendQuoted(out, a.name);
        flag(out, "save", a.save);
        out += " dirs";
        std::vector<int64_t> frames[5];
        for (int d = 0; d < 5; ++d) {
            for (int32_t bm : a.frames[d])
                if (int64_t id = bitmaps_.id(bm)) frames[d].push_back(id);
            sp(out);
            appendInt(out, static_cast<int64_t>(frames[d].size()));
        }
        out += " frames";
        for (const auto& dir : frames)
            for (int64_t id : dir) {
                sp(out);
                appendInt(out, id);
            }
        out += " times ";
        appendInt(out, static_cast<int64_t>(a.frameTimes.size()));
        for (int32_t t : a.frameTimes) {
            sp(out);
            appendInt(out, t);
        }
        out += '\n';
    }

    void chase(std::string& out, const Chase& c, int64_t trackId) {
        out += "chase ";
        appendInt(out, c.type);
        num(out, c.distance);
        num(out, c.softness);
        num(out, c.speed);
        num(out, c.friction);
        num(out, c.elasticity);
        num(out, c.maxSpeed);
        out += " offset";
        vec(out, c.offset);
        out += " trackoffset";
        vec(out, c.trackOffset);
        out += " force";
        vec(out, c.force);
        sp(out);
        appendQuoted(out, c.nameToChase);
        sp(out);
        appendQuoted(out, c.trackName);
        ref(out, "track", trackId);
        flag(out, "falling", c.falling);
        num(out, c.fallHeight);
        sp(out);
        appendInt(out, c.fallValue);
        out += '\n';
    }

    void group(std::string& out, int32_t h) {
        const Group& g = need<Group>(h);
        out += "group ";
        appendInt(out, groups_.id(h));
        sp(out);
        appendQuoted(out, g.name);
        ref(out, "father", groups_.id(g.father));
        flag(out, "static", g.isStatic);
        flag(out, "disabled", g.disabled);
        out += " pivot";
        vec(out, g.pivot);
        out += " origin";
        vec(out, g.origin);
        out += " axes";
        for (const Vec3& c : g.axes.c) vec(out, c);
        out += '\n';
        chase(out, g.chase, 0);
    }

    void polygon(std::string& out, int32_t h, int64_t id) const {
        const Polygon& p = need<Polygon>(h);
        bool fills = flags_ & OMBREL_SAVE_FILLS;
        out += "polygon ";
        appendInt(out, id);
        sp(out);
        appendQuoted(out, p.name);
        ref(out, "group", groups_.id(p.group));
        flag(out, "enabled", p.enabled);
        int64_t bitmapId = fills && p.fill == FillKind::Bitmap ? bitmaps_.id(p.bitmap) : 0;
        int64_t animationId = fills && p.fill == FillKind::Animation ? animations_.id(p.animation) : 0;
        if (bitmapId) ref(out, "fill bitmap", bitmapId);
        else if (animationId) ref(out, "fill animation", animationId);
        else out += " fill colour";
        out += " rgb ";
        rgb(out, fills ? p.colour : Rgb8{192, 192, 192});
        int64_t second = fills ? bitmaps_.id(p.secondBitmap) : 0;
        ref(out, "second", second);
        ref(out, "blend", p.blend);
        out += " dim";
        num(out, p.diminution);
        flag(out, "rotated", p.rotated);
        std::vector<int64_t> lights;
        for (int32_t l : p.lights)
            if (int64_t id = lights_.id(l)) lights.push_back(id);
        ref(out, "lights", static_cast<int64_t>(lights.size()));
        for (int64_t id : lights) {
            sp(out);
            appendInt(out, id);
        }
        if (second) {
            out += " map";
            vec(out, p.mapOrigin);
            vec(out, p.mapU);
            vec(out, p.mapV);
        }
        out += '\n';
        for (int32_t ph : p.points)
            if (const Point* pt = lookup<Point>(ph)) pointLine(out, *pt);
    }

    // Most of a file: formatted on the stack and appended once per line.
    static void pointLine(std::string& out, const Point& pt) {
        char line[512];  // ten numbers of at most 24 characters, and the words
        char* at = line;
        auto number = [&](double v) {
            *at++ = ' ';
            at = std::to_chars(at, at + 32, v).ptr;
        };
        auto byte = [&](uint8_t v) {
            *at++ = ' ';
            at = std::to_chars(at, at + 4, static_cast<int>(v)).ptr;
        };
        *at++ = 'p';
        for (double v : {pt.pos.x, pt.pos.y, pt.pos.z, pt.uv.x, pt.uv.y, pt.brightness}) number(v);
        if (pt.hasNormal) {
            *at++ = ' ';
            *at++ = 'n';
            for (double v : {pt.normal.x, pt.normal.y, pt.normal.z}) number(v);
        }
        if (!(pt.rgb == Rgb8{255, 255, 255})) {
            *at++ = ' ';
            *at++ = 'c';
            for (uint8_t v : {pt.rgb.r, pt.rgb.g, pt.rgb.b}) byte(v);
        }
        *at++ = '\n';
        out.append(line, static_cast<std::size_t>(at - line));
    }

    void camera(std::string& out, int32_t h) {
        const Camera& c = need<Camera>(h);
        out += "camera ";
        appendInt(out, cameras_.id(h));
        sp(out);
        appendQuoted(out, c.name);
        flag(out, "save", c.save);
        out += " eye";
        vec(out, c.eye);
        out += " a1";
        vec(out, c.a1);
        out += " a2";
        vec(out, c.a2);
        out += " a3";
        vec(out, c.a3);
        out += " zoom";
        num(out, c.zoom);
        out += " near";
        num(out, c.nearDist);
        out += '\n';
        chase(out, c.chase, tracks_.id(c.chase.track));
    }

    void light(std::string& out, int32_t h) {
        const Light& l = need<Light>(h);
        out += "light ";
        appendInt(out, lights_.id(h));
        sp(out);
        appendQuoted(out, l.name);
        flag(out, "save", l.save);
        out += " pos";
        vec(out, l.pos);
        out += " dir";
        vec(out, l.dir);
        out += " rgb ";
        rgb(out, l.rgb);
        num(out, l.ambient);
        num(out, l.diffuse);
        num(out, l.specular);
        num(out, l.shine);
        num(out, l.reach);
        sp(out);
        appendInt(out, l.type);
        out += l.disabled ? " 1" : " 0";
        out += l.rayTracing ? " 1" : " 0";
        sp(out);
        appendInt(out, l.autoUpdate);
        ref(out, "target", groups_.id(l.target));
        out += '\n';
    }

    void track(std::string& out, int32_t h) {
        const Track& t = need<Track>(h);
        out += "track ";
        appendInt(out, tracks_.id(h));
        sp(out);
        appendQuoted(out, t.name);
        flag(out, "save", t.save);
        flag(out, "cyclic", t.cyclic);
        ref(out, "n", static_cast<int64_t>(t.pts.size()));
        out += '\n';
        for (const Vec3& p : t.pts) {
            appendNumber(out, p.x);
            num(out, p.y);
            num(out, p.z);
            out += '\n';
        }
    }

    void background(std::string& out, int32_t h) {
        const Background& b = need<Background>(h);
        out += "background ";
        appendInt(out, backgrounds_.id(h));
        sp(out);
        appendQuoted(out, b.name);
        flag(out, "save", b.save);
        ref(out, "bitmap", bitmaps_.id(b.bitmap));
        out += " bottom";
        num(out, b.bottom);
        out += " bottomint";
        num(out, b.bottomIntensity);
        out += " distance";
        num(out, b.distance);
        out += " step";
        num(out, b.step);
        out += '\n';
    }

    std::string path_;
    int32_t flags_;
    World& w_;
    fs::path folder_;
    Numbering bitmaps_, animations_, groups_, polygons_, cameras_, lights_, tracks_, backgrounds_;
    std::unordered_map<int32_t, std::string> written_;  // bitmap -> the file in the maps' folder it has
    fs::path mapsFolder_;                                // absolute
    struct NewFile {
        int32_t bitmap;
        std::string file;
        bool lightMap;
    };
    std::vector<NewFile> newFiles_;  // in the order added to the batch
    // The files of the maps' folder the world names, by the numbers they must have.
    struct Numbers {
        dev_t device;
        ino_t inode;
        bool placedHere;  // a fresh file of this save
    };
    std::unordered_map<std::string, Numbers> named_;
    std::optional<NewFileNames> names_;  // in the maps' folder
};

}  // namespace

void saveWorldFile(const std::string& path, int32_t group, int32_t flags, const FileVersion* expected) {
    // Through a link, the bitmaps folder goes beside the file the link names.
    const std::string target = linkTarget(path);
    std::error_code ec;
    if (fs::is_directory(target, ec)) throw ApiError("cannot write " + path + ": it is a folder");
    WorldWriter writer(path, fs::path(target).parent_path(), group, flags);
    // A killed save's leftovers go whether or not this one writes maps, before
    // anything is written: a folder that cannot be read fails the save alone, and
    // a copy this save would keep for being the same picture is never one the
    // sweep then removes.
    const std::string folder = folderOf(target).string();
    try {
        LeftoverSweep(std::vector<std::string>{folder, (fs::path(folder) / "bitmaps").string()}).run();
    } catch (const ApiError& e) {
        throw ApiError("cannot write " + path + ": " + e.what());
    }
    // The new files go in place first, under the names they could have, then
    // the world that names them, each on disk before the next step. A failure on
    // the way removes the new files again, and a bitmaps folder the save made.
    FileBatch batch;
    batch.namedBy(target);
    writer.writeBitmapFiles(batch);
    writer.placeNewFiles(batch);
    batch.add(path, [&](const FileSink& sink) {
        return writer.write([&](const std::string& text) { return sink(text.data(), text.size()); });
    });
    writer.checkNamedFiles(batch);
    if (expected) batch.expect(path, *expected);
    // What is at the path now is this save's, whatever fails after it went there.
    const auto recordPlaced = [&] {
        if (const auto placed = batch.placedVersion(target)) state().worldFiles[namerPath(target)] = *placed;
    };
    try {
        batch.place();
    } catch (...) {
        recordPlaced();
        throw;
    }
    recordPlaced();
    writer.checkNamedFiles(batch);
    writer.keepNewLightMapFiles();
}

}  // namespace ombrel
