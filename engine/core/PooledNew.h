#pragma once
// Class-level operator new and delete for records made and dropped in play (a collider joining
// the world with a new weapon): the objects are carved out of chunks of `PerChunk` taken from
// the heap at once, and a deleted one waits on a free list for the next. So a frame that makes a
// few of them takes nothing from the heap, once in 64 times one chunk. Chunks are kept for the
// life of the process, as a pool's free blocks are.
//
//     struct Record : engine::PooledNew<Record> { ... };   // new Record / make_unique<Record>
#include <cstddef>
#include <mutex>
#include <new>

namespace engine {

template <class T, std::size_t PerChunk = 64>
struct PooledNew {
    static void* operator new(std::size_t size) {
        // A type derived from T with more members goes to the heap as usual.
        if (size != sizeof(T)) return ::operator new(size);
        Pool& p = ThePool();
        std::lock_guard<std::mutex> lock(p.mutex);
        if (!p.head) Refill(p);
        Node* n = p.head;
        p.head = n->next;
        return n;
    }
    static void operator delete(void* ptr, std::size_t size) noexcept {
        if (!ptr) return;
        if (size != sizeof(T)) {
            ::operator delete(ptr);
            return;
        }
        Pool& p = ThePool();
        std::lock_guard<std::mutex> lock(p.mutex);
        Node* n = static_cast<Node*>(ptr);
        n->next = p.head;
        p.head = n;
    }

private:
    struct Node {
        Node* next;
    };
    static constexpr std::size_t kAlign = alignof(T) > alignof(Node) ? alignof(T) : alignof(Node);
    static constexpr std::size_t kSlot =
        ((sizeof(T) > sizeof(Node) ? sizeof(T) : sizeof(Node)) + kAlign - 1) / kAlign * kAlign;
    // The first slot of each chunk links the chunks, so they stay reachable (leak checkers).
    struct Pool {
        std::mutex mutex;
        Node* head = nullptr;
        Node* chunks = nullptr;
    };
    static Pool& ThePool() {
        static Pool* pool = new Pool;  // never destroyed: objects may be deleted at exit
        return *pool;
    }
    static void Refill(Pool& p) {
        auto* bytes = static_cast<unsigned char*>(
            ::operator new ((PerChunk + 1) * kSlot, std::align_val_t{kAlign}));
        Node* chunk = reinterpret_cast<Node*>(bytes);
        chunk->next = p.chunks;
        p.chunks = chunk;
        for (std::size_t i = PerChunk; i >= 1; --i) {
            Node* n = reinterpret_cast<Node*>(bytes + i * kSlot);
            n->next = p.head;
            p.head = n;
        }
    }
};

}  // namespace engine
