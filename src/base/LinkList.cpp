/*
 * Keeps the nodes of a doubly linked list in order, with both end pointers null when it is empty.
 * Each insert or unlink repairs a neighbour or, where there is none, the matching end.
 */
#include "base/LinkList.h"

#include <cstdlib>
#include <cstring>

void LinkNode::Init() {
    next = nullptr;
    prev = nullptr;
    FreeName();
}

void LinkNode::FreeName() {
    std::free(name);
    name = nullptr;
}

void LinkNode::SetName(const char* s) {
    FreeName();
    if (s) name = strdup(s);
}

BOOL LinkNode::NameEquals(const char* s) const {
    // A missing name matches nothing, not even another missing name.
    if (!name || !s) return FALSE;
    return std::strcmp(name, s) == 0;
}

LinkNode* CLinkList::InsertBefore(LinkNode* node, LinkNode* before) {
    if (!before) {
        node->next = nullptr;
        node->prev = tail_;
        if (tail_) tail_->next = node;
        else head_ = node;
        tail_ = node;
        return node;
    }
    node->next = before;
    node->prev = before->prev;
    if (before->prev) before->prev->next = node;
    else head_ = node;
    before->prev = node;
    return before;
}

LinkNode* CLinkList::Unlink(LinkNode* node) {
    if (node->prev) node->prev->next = node->next;
    else head_ = node->next;
    if (node->next) node->next->prev = node->prev;
    else tail_ = node->prev;
    // A loop that unlinks must read the next node beforehand, since both links are gone
    // afterwards.
    node->next = nullptr;
    node->prev = nullptr;
    return node;
}

LinkNode* CLinkList::Next(LinkNode* node, const char* name) const {
    // Feeding each result back in visits the matches in turn; stop on null, which would start
    // again at the head.
    LinkNode* candidate = node ? node->next : head_;
    if (!name) return candidate;
    while (candidate && !candidate->NameEquals(name)) candidate = candidate->next;
    return candidate;
}

int CLinkList::Count(const char* name) const {
    int n = 0;
    for (LinkNode* p = head_; p; p = p->next) {
        if (!name || p->NameEquals(name)) ++n;
    }
    return n;
}
