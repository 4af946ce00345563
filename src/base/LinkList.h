// The intrusive doubly linked list on which the stage stack, the control
// lists, the sprite draw lists, the sound player lists and the archive index
// are built. A node is a member of the listed object and knows that object
// by a pointer; a list never owns what it links.
#pragma once

#include "platform/Types.h"

struct LinkNode {
    LinkNode* next = nullptr;
    LinkNode* prev = nullptr;
    char* name = nullptr;   // optional, owned by the node (malloc'd)
    void* owner = nullptr;  // the object this node is a member of

    LinkNode() = default;
    explicit LinkNode(void* ownerObject) : owner(ownerObject) {}
    LinkNode(const LinkNode&) = delete;
    LinkNode& operator=(const LinkNode&) = delete;
    ~LinkNode() { FreeName(); }

    void Init();  // next, prev and name become none (the owner stays)
    void FreeName();
    void SetName(const char* s);  // a copy of s (none for null)
    BOOL NameEquals(const char* s) const;

    template <class T>
    T* Owner() const {
        return static_cast<T*>(owner);
    }
};

class CLinkList {
public:
    // Appends when `before` is none; otherwise links `node` in front of
    // `before`. Returns `node` on append, else `before`. `node` must not be in
    // a list.
    LinkNode* InsertBefore(LinkNode* node, LinkNode* before);
    // `node` must be in this list. Returns it, unlinked.
    LinkNode* Unlink(LinkNode* node);
    // The node after `node` (the head when `node` is none), or with a name,
    // the first from that candidate on whose name equals it.
    LinkNode* Next(LinkNode* node, const char* name = nullptr) const;
    int Count(const char* name = nullptr) const;

    LinkNode* Head() const { return head_; }
    LinkNode* Tail() const { return tail_; }
    bool Empty() const { return head_ == nullptr; }

private:
    LinkNode* head_ = nullptr;
    LinkNode* tail_ = nullptr;
};
