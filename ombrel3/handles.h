// One handle space for every kind of engine object. A handle is
// (generation << 24) | slot; a destroyed object's slot gets a new generation, so
// its old handle is rejected instead of naming whatever lives there next.
#pragma once

#include "object.h"
#include "record_pool.h"
#include "records.h"

#include <cstdint>
#include <deque>
#include <new>
#include <stdexcept>
#include <vector>

namespace ombrel {

// A call that would make more objects than the world can hold. needed is 0 where
// the call could not tell how many it needs (then: more than room).
struct WorldFull : std::runtime_error {
    WorldFull(std::size_t needed, std::size_t room);
};

class HandleTable {
public:
    HandleTable();
    ~HandleTable();
    HandleTable(const HandleTable&) = delete;
    HandleTable& operator=(const HandleTable&) = delete;

    // Makes a record of kind T and gives it a handle (also in obj.handle).
    template <class T>
    T& create() {
        if (failAt_ != 0 && --failAt_ == 0) throw std::bad_alloc();
        T* obj = allocate<T>();
        try {
            obj->handle = enter(obj);
        } catch (...) {
            destroy(obj);
            throw;
        }
        return *obj;
    }

    // The live object named by h, or nullptr for 0, stale or malformed handles.
    Object* find(int32_t h) const {
        if (h <= 0) return nullptr;
        uint32_t s = static_cast<uint32_t>(h) & kMaxSlot;
        if (s >= slots_.size()) return nullptr;
        const Slot& slot = slots_[s];
        return slot.generation == (static_cast<uint32_t>(h) >> 24) ? slot.obj : nullptr;
    }
    template <class T>
    T* find(int32_t h) const {
        Object* o = find(h);
        return o && o->kind == T::kKind ? static_cast<T*>(o) : nullptr;
    }
    Kind kindOf(int32_t h) const;

    // Destroys the object; returns false when h is not live.
    bool erase(int32_t h);
    // Destroys every object except those of kind keep (surfaces belong to the host).
    void eraseAllExcept(Kind keep);
    // Room for n more objects without growing the table.
    void reserve(std::size_t n) { slots_.reserve(slots_.size() + n); }

    std::size_t liveCount() const { return live_; }
    // Objects the table can still take.
    std::size_t room() const { return live_ < limit_ ? limit_ - live_ : 0; }
    // Throws WorldFull, before anything is made, when n objects would not fit.
    void needRoom(std::size_t n) const {
        if (n > room()) throw WorldFull(n, room());
    }
    // For tests: the table takes at most room more objects than it holds now
    // (the whole table again when room is beyond it), so that a full world is
    // reached without building millions of objects.
    void limitRoom(std::size_t room);
    // For tests: the n-th object made from now on fails as if memory ran out
    // (0: none does).
    void failCreation(std::size_t n) { failAt_ = n; }
    // Objects destroyed so far: unchanged means every handle once live still is.
    uint64_t erasures() const { return erasures_; }

private:
    struct Slot {
        Object* obj = nullptr;
        uint8_t generation = 1;
    };
    static constexpr uint32_t kMaxSlot = (1u << 24) - 1;
    // Freed slots wait in line this long before reuse, so a stale handle meets
    // its own slot again only after millions of frees.
    static constexpr std::size_t kReuseDelay = 1u << 16;

    template <class T>
    T* allocate() {
        if constexpr (std::is_same_v<T, Point>)
            return points_.make();
        else if constexpr (std::is_same_v<T, Polygon>)
            return polygons_.make();
        else
            return new T();
    }
    int32_t enter(Object* obj);
    void destroy(Object* obj);
    uint32_t takeSlot();

    std::vector<Slot> slots_;
    std::deque<uint32_t> free_;
    std::size_t live_ = 0;
    std::size_t limit_ = kMaxSlot;
    uint64_t erasures_ = 0;
    std::size_t failAt_ = 0;
    RecordPool<Point> points_;
    RecordPool<Polygon> polygons_;
};

}  // namespace ombrel
