/*
 * Exercises an intrusive list: an Item embeds its LinkNode and hands it its own address, so the
 * list links bare nodes and Values gets back to the items through Owner. Both tests unlink what
 * they inserted before returning, because the items are declared after the list and are destroyed
 * first.
 */
#include <gtest/gtest.h>

#include "base/LinkList.h"

namespace {

struct Item {
    Item(int v) : value(v), node(this) {}
    int value;
    LinkNode node;
};

std::vector<int> Values(const CLinkList& list) {
    std::vector<int> out;
    for (LinkNode* n = list.Next(nullptr); n; n = list.Next(n)) out.push_back(n->Owner<Item>()->value);
    return out;
}

TEST(LinkList, InsertBeforeAndUnlink) {
    CLinkList list;
    Item a(1), b(2), c(3), d(4);
    EXPECT_EQ(list.InsertBefore(&a.node, nullptr), &a.node);
    EXPECT_EQ(list.InsertBefore(&b.node, nullptr), &b.node);
    // Before the head: the node becomes the new head; the call returns before.
    EXPECT_EQ(list.InsertBefore(&c.node, &a.node), &a.node);
    EXPECT_EQ(list.Head(), &c.node);
    list.InsertBefore(&d.node, &b.node);
    // From 3, 1, 2, putting d before b gives 3, 1, 4, 2.
    EXPECT_EQ(Values(list), (std::vector<int>{3, 1, 4, 2}));
    EXPECT_EQ(list.Unlink(&b.node), &b.node);
    EXPECT_EQ(list.Tail(), &d.node);
    EXPECT_EQ(b.node.next, nullptr);
    EXPECT_EQ(b.node.prev, nullptr);
    list.Unlink(&c.node);
    list.Unlink(&a.node);
    list.Unlink(&d.node);
    EXPECT_TRUE(list.Empty());
    EXPECT_EQ(list.Tail(), nullptr);
}

TEST(LinkList, NamesFilterNextAndCount) {
    CLinkList list;
    Item a(1), b(2), c(3);
    b.node.SetName("se");
    c.node.SetName("se");
    for (Item* i : {&a, &b, &c}) list.InsertBefore(&i->node, nullptr);
    EXPECT_EQ(list.Count(), 3);
    EXPECT_EQ(list.Count("se"), 2);
    // Names are compared case-sensitively.
    EXPECT_EQ(list.Count("SE"), 0);
    // A null start searches from the head, and the unnamed a is passed over.
    EXPECT_EQ(list.Next(nullptr, "se"), &b.node);
    EXPECT_EQ(list.Next(&b.node, "se"), &c.node);
    EXPECT_EQ(list.Next(&c.node, "se"), nullptr);
    EXPECT_FALSE(a.node.NameEquals("se"));
    for (Item* i : {&a, &b, &c}) list.Unlink(&i->node);
}

}  // namespace
