/*
 * Tests model objects through a stub subclass: their ids, default colours and selection flag, and
 * then the layer and the document that hold such objects by shared pointer. Two of the tests let
 * four threads create or add objects at once and look at the result after joining them, so a
 * repeated id or a lost addition shows up as a wrong total.
 */
#include "Model/document.h"
#include "Model/layer.h"
#include "Model/object.h"
#include "Util/colorpalette.h"

#include <gtest/gtest.h>

#include <QThread>

#include <atomic>
#include <set>
#include <thread>
#include <vector>

namespace {

// A minimal drawable object, enough to exercise ids, layers and documents.
class Probe : public Model::Object
{
public:
    int getObjectType() const override { return 99; }
    void draw(bool, bool, Util::Vector3D) override {}
    void drawForPicking() override {}
    Model::Object* clone() override { return new Probe; }
    void translate(Util::Vector3D) override {}
};

using ObjectPtr = boost::shared_ptr<Model::Object>;

} // namespace

TEST(Object, IdsAreDistinctAndIncreasing)
{
    Probe a, b;
    EXPECT_LT(a.getId(), b.getId());
    std::unique_ptr<Model::Object> c(b.clone());
    EXPECT_GT(c->getId(), b.getId());
}

TEST(Object, IdsStayDistinctAcrossThreads)
{
    // Sized before the threads start, so each thread appends to a vector of its own and needs no
    // lock.
    std::vector<std::vector<int>> ids(4);
    std::vector<std::thread> threads;
    for (auto& list : ids)
        threads.emplace_back([&list] {
            for (int i = 0; i < 500; ++i)
                list.push_back(Probe().getId());
        });
    for (auto& t : threads)
        t.join();
    std::set<int> all;
    for (const auto& list : ids)
        all.insert(list.begin(), list.end());
    // The set drops repeats, so 4 threads with 500 ids each give 2000 only if no id was handed out
    // twice.
    EXPECT_EQ(all.size(), 2000u);
}

TEST(Object, NewObjectTakesDefaultSchemeColoursWhateverTheCurrentScheme)
{
    // Scheme 1 is current only while the object is built. Scheme 0 is set again before the checks,
    // so a failing check cannot leave the other scheme behind.
    Util::ColorPalette::setCurrentScheme(1);
    Probe p;
    Util::ColorPalette::setCurrentScheme(0);
    EXPECT_EQ(p.getColor().x, 0);
    EXPECT_EQ(p.getColor().w, 1);
    EXPECT_EQ(p.getOutlineColor().x, 1);
    EXPECT_EQ(p.getOutlineColor().w, 0) << "outline comes back as red, green, blue";
    EXPECT_FALSE(p.isSelected());
    p.setSelected(true);
    EXPECT_TRUE(p.isSelected());
}

TEST(Layer, AddFindAndRemove)
{
    Model::Layer layer(0);
    ObjectPtr a(new Probe), b(new Probe);
    layer.addObject(a);
    layer.addObject(b);
    layer.addObject(a);
    bool found = false;
    EXPECT_EQ(layer.getObject(b->getId(), found), b);
    EXPECT_TRUE(found);
    // The flag is still true from the call above, so this also shows that a failed search resets
    // it.
    EXPECT_FALSE(layer.getObject(-42, found));
    EXPECT_FALSE(found);

    layer.removeObject(a);
    ASSERT_EQ(layer.getObjects().size(), 1u) << "one removal removes every copy";
    EXPECT_EQ(layer.getObjects().front(), b);
    layer.removeObject(ObjectPtr(new Probe));
    EXPECT_EQ(layer.getObjects().size(), 1u);
}

TEST(Document, KeepsObjectsInOrderAndClearsToOneEmptyLayer)
{
    Model::Document document;
    ObjectPtr a(new Probe), b(new Probe);
    document.addObject(a);
    document.addObject(b);
    document.setFileName("/tmp/x.fbr");
    {
        // A copy of the list whose pointers count as owners; the block ends it before the use
        // count is checked below.
        const auto objects = document.getObjects();
        ASSERT_EQ(objects.size(), 2u);
        EXPECT_EQ(objects.front(), a);
        EXPECT_EQ(objects.back(), b);
    }
    EXPECT_EQ(document.getObject(b->getId()), b);
    EXPECT_FALSE(document.getObject(-1));

    document.clear();
    EXPECT_TRUE(document.getObjects().empty());
    EXPECT_TRUE(document.getFileName().isEmpty());
    EXPECT_EQ(a.use_count(), 1) << "a caller's object outlives the clear";
    document.addObject(a);
    EXPECT_EQ(document.getObjects().size(), 1u);
}

TEST(Document, ConcurrentAdditionsAllArrive)
{
    Model::Document document;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&document] {
            for (int i = 0; i < 200; ++i)
                document.addObject(ObjectPtr(new Probe));
        });
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(document.getObjects().size(), 800u);
}
