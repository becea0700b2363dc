#include "x_lists.h"

#include "vec.h"

#include <cmath>
#include <cstdint>

namespace ombrel::xfile {
namespace {

// A list's end as the file marks it: ";;" after an item in text, the end of
// a run of list tokens in binary.
bool marksListEnd(Follow f, int at) {
    if (f == kRunGoesOn) return false;
    if (f == kRunEnds) return true;
    return (f >> (2 * at) & 3) == 1;
}

bool isCount(double v) { return v >= 0 && v == std::floor(v) && v <= double(std::size_t(1) << 53); }

// At most this many places where the file marks a list's end are tried as the
// list's real end: the nearest ones to its count are the ones that explain it.
constexpr int kTriedEnds = 4;

class PartReader {
public:
    PartReader(const XObject& o, std::span<const Part> parts) : nums_(o.nums), follow_(o.follow), parts_(parts) {}

    enum class Fault { None, Missing, NoCount, Short, Long };
    struct Reading {
        Fault fault = Fault::None;
        std::size_t part = 0;             // the part at fault
        std::size_t count = 0, done = 0;  // its count and the items it holds
        std::size_t at = 0;               // NoCount: the number that stands there
        std::vector<std::size_t> starts;  // where each part read starts
    };

    // Reads parts from `first` on, starting at number `at`, by their counts.
    Reading read(std::size_t at, std::size_t first) const {
        Reading r;
        const std::size_t n = nums_.size();
        for (std::size_t p = first; p < parts_.size(); ++p) {
            r.part = p;
            r.starts.push_back(at);
            const Part& part = parts_[p];
            if (at >= n) return fail(r, Fault::Missing);
            const double c = nums_[at++];
            if (part.kind == Part::Value) continue;
            if (!isCount(c)) return fail(r, Fault::NoCount, at - 1);
            r.count = static_cast<std::size_t>(c);
            if (part.kind == Part::Fixed) {
                const std::size_t fit = (n - at) / part.size;
                if (fit < r.count) {
                    r.done = fit;
                    return fail(r, Fault::Short);
                }
                at += r.count * part.size;
                continue;
            }
            for (r.done = 0; r.done < r.count; ++r.done) {
                if (at >= n) return fail(r, Fault::Short);
                const double k = nums_[at];
                if (!isCount(k)) return fail(r, Fault::NoCount, at);
                if (k > double(n - at - 1)) return fail(r, Fault::Short);
                at += 1 + static_cast<std::size_t>(k);
            }
        }
        if (at < n) {
            r.done = r.count;
            return fail(r, Fault::Long);
        }
        return r;
    }

    // Where the file marks the end of list `p`, read item by item from its
    // count at `start`: before the count (the nearest places), past it (the
    // first ones), and whether a binary list token goes on past the count.
    struct Ends {
        std::vector<std::pair<std::size_t, std::size_t>> before, after;  // item (1-based), where it ends
        bool runGoesOn = false;  // a binary list token goes on past the count's last item
    };
    Ends listEnds(std::size_t p, std::size_t start, std::size_t count) const {
        Ends ends;
        std::size_t at = start + 1;
        for (std::size_t item = 1;; ++item) {
            std::size_t end = 0;
            int markAt = 1;
            if (parts_[p].kind == Part::Fixed) {
                if (nums_.size() - at < parts_[p].size) return ends;
                end = at + parts_[p].size;
            } else {
                if (at >= nums_.size() || !isCount(nums_[at]) || nums_[at] > double(nums_.size() - at - 1)) return ends;
                const auto k = static_cast<std::size_t>(nums_[at]);
                end = at + 1 + k;
                // With no corners, the count's second separator ends the list ("0;;,").
                if (k == 0) markAt = 2;
            }
            const bool marked = marksListEnd(follow_[end - 1], markAt);
            if (item == count) {
                ends.runGoesOn = follow_[end - 1] == kRunGoesOn;
            } else if (marked && item < count) {
                ends.before.emplace_back(item, end);
                if (ends.before.size() > kTriedEnds) ends.before.erase(ends.before.begin());
            } else if (marked) {
                ends.after.emplace_back(item, end);
                if (ends.after.size() == kTriedEnds) return ends;
            }
            at = end;
        }
    }

private:
    static Reading fail(Reading r, Fault f, std::size_t at = 0) {
        r.fault = f;
        r.at = at;
        return r;
    }

    const std::vector<double>& nums_;
    const std::vector<Follow>& follow_;
    std::span<const Part> parts_;
};

}  // namespace

std::span<const Part> partsOf(std::string_view type) {
    static const Part mesh[] = {fixedList("vertex list", 3), countedList("face list")};
    static const Part normals[] = {fixedList("normal list", 3), countedList("normal face list")};
    static const Part coords[] = {fixedList("texture coordinate list", 2)};
    static const Part materials[] = {value("material count"), fixedList("material index list", 1)};
    if (type == "Mesh") return mesh;
    if (type == "MeshNormals") return normals;
    if (type == "MeshTextureCoords") return coords;
    if (type == "MeshMaterialList") return materials;
    return {};
}

std::optional<CountWatch::Announced> CountWatch::next(double v) {
    const std::size_t at = seen_++;
    if (done_ || at != countAt_) return std::nullopt;
    const Part& part = parts_[part_];
    if (itemsLeft_ > 0) {
        // An item of a Counted list: its own count, then its numbers.
        if (!isCount(v)) {
            done_ = true;
            return std::nullopt;
        }
        const auto k = static_cast<std::size_t>(v);
        --itemsLeft_;
        countAt_ = at + 1 + k;
        const Announced a{&part, true, k, k + itemsLeft_};
        if (itemsLeft_ == 0) done_ = ++part_ == parts_.size();
        return a;
    }
    if (part.kind == Part::Value) {
        countAt_ = at + 1;
        done_ = ++part_ == parts_.size();
        return std::nullopt;
    }
    if (!isCount(v)) {
        done_ = true;
        return std::nullopt;
    }
    const auto count = static_cast<std::size_t>(v);
    // Each item of a Counted list holds its own count at least.
    const std::size_t numbers = part.kind == Part::Fixed ? count * part.size : count;
    countAt_ = at + 1 + (part.kind == Part::Fixed ? numbers : 0);
    itemsLeft_ = part.kind == Part::Counted ? count : 0;
    if (itemsLeft_ == 0) done_ = ++part_ == parts_.size();
    return Announced{&part, false, count, numbers};
}

void checkParts(const XObject& o, std::span<const Part> parts, const MeshPlace& at, const std::string& source) {
    const PartReader reader(o, parts);
    const PartReader::Reading whole = reader.read(0, 0);
    auto refuse = [&](const std::string& what) { failAt(source, at.offset, at.label + ": " + what); };
    auto shortOf = [&](const Part& p, std::size_t done, std::size_t count) {
        refuse("the " + std::string(p.name) + " ends after " + std::to_string(done) + " of the " + std::to_string(count) +
               " items its count announces");
    };
    auto longOf = [&](const Part& p, std::size_t count) {
        refuse("the " + std::string(p.name) + " holds more than the " + std::to_string(count) + " items its count announces");
    };

    // A list the file ends early or late, where the rest then reads by its
    // counts from that end, is the list at fault.
    auto explain = [&](std::size_t p, std::size_t count, const PartReader::Ends& ends) {
        for (auto it = ends.before.rbegin(); it != ends.before.rend(); ++it)
            if (reader.read(it->second, p + 1).fault == PartReader::Fault::None) shortOf(parts[p], it->first, count);
        for (const auto& [item, end] : ends.after)
            if (reader.read(end, p + 1).fault == PartReader::Fault::None) longOf(parts[p], count);
    };
    auto countAt = [&](std::size_t p) {
        const double c = o.nums.size() > whole.starts[p] ? o.nums[whole.starts[p]] : -1;
        return isCount(c) ? static_cast<std::size_t>(c) : SIZE_MAX;
    };

    if (whole.fault == PartReader::Fault::None) {
        // Read by the counts, the object holds together: text separators that
        // disagree are the exporter's (where they tell another reading that
        // holds together too, the counts decide, as every reader's do). A
        // binary list token that goes on past the count of a list another part
        // follows holds items past it, though: that part starts with a count,
        // another kind of token.
        for (std::size_t p = 0; p + 1 < parts.size(); ++p) {
            const std::size_t count = countAt(p);
            if (parts[p].kind == Part::Value || count == 0) continue;
            if (reader.listEnds(p, whole.starts[p], count).runGoesOn) longOf(parts[p], count);
        }
        return;
    }
    for (std::size_t p = 0; p <= whole.part && p < whole.starts.size(); ++p) {
        if (parts[p].kind == Part::Value) continue;
        const std::size_t count = countAt(p);
        if (count == SIZE_MAX) break;
        explain(p, count, reader.listEnds(p, whole.starts[p], count));
    }

    const Part& part = parts[whole.part];
    if (whole.fault == PartReader::Fault::Missing)
        refuse(o.type + " ends where its " + std::string(part.name) + (part.kind == Part::Value ? "" : "'s count") +
               " is needed");
    if (whole.fault == PartReader::Fault::NoCount)
        refuse("the " + std::string(part.name) + ": " + o.numberText(whole.at) + " stands where a count is needed");
    if (whole.fault == PartReader::Fault::Short) shortOf(part, whole.done, whole.count);
    longOf(part, whole.count);
}

double Numbers::take() {
    skip();
    const double v = o_.nums[i_ - 1];
    if (!fitsFloat(v)) refuseUnfit(i_ - 1);
    return v;
}

void Numbers::skip() {
    if (i_ >= o_.nums.size()) failAt(source_, o_.offset, o_.type + " holds fewer values than it announces");
    ++i_;
}

void Numbers::refuseUnfit(std::size_t i) const {
    std::size_t offset = o_.offset;
    for (const XObject::Unfit& u : o_.unfit)
        if (u.index == i) offset = u.offset;
    failAt(source_, offset, "number " + o_.numberText(i) + " in " + (o_.where.empty() ? o_.label() : o_.where) +
                                " is not finite or beyond the float range");
}

std::size_t Numbers::index(std::size_t limit) {
    double v = take();
    constexpr std::size_t kExact = std::size_t(1) << 53;
    if (limit > kExact) limit = kExact;
    if (!(v >= 0) || v != std::floor(v) || v > static_cast<double>(limit))
        failAt(source_, o_.offset, o_.type + ": value " + shortNumber(v) + " out of range");
    return static_cast<std::size_t>(v);
}

}  // namespace ombrel::xfile
