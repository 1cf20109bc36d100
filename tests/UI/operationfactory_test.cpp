/*
 * Checks how operations are built from numeric ids and tied to the window they serve, and how menu
 * actions are mapped to texts. The fixture keeps two windows, each with its own presenter and
 * application context, so a mix-up between them shows as a wrong pointer. The row types record
 * what the factory passes to their constructors, and attach hands the observer to the operation.
 * Ownership then runs from the context through its current operation to the observer, which one
 * test follows with a weak pointer.
 */
#include "Core/Operations/ExportData/exportdataoperation.h"
#include "Core/Operations/ModelExtraction/runmodelextraction.h"
#include "Core/Operations/objectoperation.h"
#include "Core/Operations/operation.h"
#include "UI/applicationcontext.h"
#include "UI/mainwindowpresenter.h"
#include "UI/operationfactory.h"
#include "UI/operationmapper.h"
#include "Util/iobserver.h"

#include <QAction>
#include <QSignalSpy>
#include <QWidget>
#include <boost/weak_ptr.hpp>
#include <gtest/gtest.h>

#include <memory>

namespace {

// An operation and an observer shaped like a factory row: the operation
// keeps the observer it is given; the observer remembers its window.
class RowObserver : public Util::IObserver
{
public:
    // makeObserver supplies the context and the window and appends the caller's own arguments, so
    // these two parameters must stay first and in this order.
    RowObserver(ApplicationContext* context, QWidget* window, int extra = 0)
        : context(context), window(window), extra(extra)
    {
    }
    void notify() override {}

    ApplicationContext* context;
    QWidget* window;
    int extra;
};

class RowOperation : public Core::Operations::Operation
{
public:
    // makeOperation supplies the context ahead of the caller's arguments. The default name serves
    // tests that construct a row directly.
    RowOperation(ApplicationContext* context, std::string name = "Row")
        : Operation(name, 13), context(context)
    {
    }
    void start() override {}
    // The operation has to report its own end; without this call the context would go on holding
    // it as the current one.
    void cancel() override { context->operationCanceled(); }
    void finish() override {}
    void setObserver(boost::shared_ptr<Util::IObserver> given) { observer = given; }

    ApplicationContext* context;
    // A shared pointer, so the observer lives at least as long as the operation that holds it.
    boost::shared_ptr<Util::IObserver> observer;
};

// Two windows side by side, each with its presenter and factory.
class OperationFactoryTest : public ::testing::Test
{
protected:
    OperationFactoryTest()
        : firstWindow(new QWidget), secondWindow(new QWidget),
          first(new Ui::MainWindowPresenter(firstWindow.get())),
          second(new Ui::MainWindowPresenter(secondWindow.get()))
    {
    }
    ~OperationFactoryTest() override
    {
        // Presenters go before the widgets that parent their consoles.
        first.reset();
        second.reset();
    }

    // Makes the operation and its observer separately and lets attach join them through the
    // setter. The result is the base type, so tests cast back to RowOperation to look inside.
    static boost::shared_ptr<Core::Operations::Operation> buildRow(Ui::OperationFactory& factory,
                                                                   int extra)
    {
        return Ui::OperationFactory::attach(factory.makeOperation<RowOperation>("CVD"),
                                            &RowOperation::setObserver,
                                            factory.makeObserver<RowObserver>(extra));
    }

    // Members are initialised in declaration order, so the windows must stand before the
    // presenters, which are given their pointers.
    std::unique_ptr<QWidget> firstWindow;
    std::unique_ptr<QWidget> secondWindow;
    std::unique_ptr<Ui::MainWindowPresenter> first;
    std::unique_ptr<Ui::MainWindowPresenter> second;
};

TEST_F(OperationFactoryTest, IdsWithoutARowBuildNothing)
{
    Ui::OperationFactory factory(first.get());
    // 38, 999 and 1001 lie right beside the ids 37 and 1000, which do build something, and
    // 4000000000 does not fit a signed 32-bit integer.
    for (unsigned id : {0u, 5u, 21u, 25u, 38u, 500u, 999u, 1001u, 4000000000u}) {
        SCOPED_TRACE(id);
        EXPECT_FALSE(factory.create(id));
    }
}

TEST_F(OperationFactoryTest, RowGetsItsWindowsContextAndObserver)
{
    Ui::OperationFactory firstFactory(first.get());
    Ui::OperationFactory secondFactory(second.get());

    boost::shared_ptr<Core::Operations::Operation> a = buildRow(firstFactory, 3);
    boost::shared_ptr<Core::Operations::Operation> b = buildRow(secondFactory, 18);
    auto* rowA = dynamic_cast<RowOperation*>(a.get());
    auto* rowB = dynamic_cast<RowOperation*>(b.get());
    ASSERT_NE(rowA, nullptr);
    ASSERT_NE(rowB, nullptr);
    EXPECT_EQ(rowA->getName(), "CVD");
    EXPECT_EQ(rowA->context, first->getApplicationContext());
    EXPECT_EQ(rowB->context, second->getApplicationContext());

    auto* observerA = dynamic_cast<RowObserver*>(rowA->observer.get());
    auto* observerB = dynamic_cast<RowObserver*>(rowB->observer.get());
    ASSERT_NE(observerA, nullptr);
    ASSERT_NE(observerB, nullptr);
    EXPECT_EQ(observerA->context, first->getApplicationContext());
    EXPECT_EQ(observerA->window, firstWindow.get());
    EXPECT_EQ(observerA->extra, 3);
    // Building in the second window leaves the first one's observer serving it.
    EXPECT_EQ(observerB->window, secondWindow.get());
    EXPECT_EQ(rowA->observer.get(), observerA);
    // Both observers are alive here, so different addresses prove that the second factory made one
    // of its own.
    EXPECT_NE(observerA, observerB);
}

TEST_F(OperationFactoryTest, ObserverGoesWithItsWindowsOperation)
{
    Ui::OperationFactory factory(first.get());
    boost::shared_ptr<Core::Operations::Operation> op = buildRow(factory, 0);
    // A weak pointer watches the observer without keeping it alive.
    boost::weak_ptr<Util::IObserver> observer = dynamic_cast<RowOperation&>(*op).observer;
    first->getApplicationContext()->currentOperation = op;
    // Leaves the context as the only owner of the operation, and through it of the observer.
    op.reset();
    EXPECT_FALSE(observer.expired());
    // Takes the context, the operation and the observer down in turn. The fixture's destructor
    // resets this pointer again, which does nothing once it is empty.
    first.reset();
    EXPECT_TRUE(observer.expired()) << "no observer outlives its window's context";
}

TEST_F(OperationFactoryTest, PresenterHoldsItsFactory)
{
    // The presenter installs a factory of its own: unknown ids leave the
    // context idle after cancelling what runs.
    ApplicationContext* context = first->getApplicationContext();
    // This second reference keeps the row alive while its own cancel makes the context let go of
    // it.
    boost::shared_ptr<RowOperation> running(new RowOperation(context));
    context->currentOperation = running;
    // Ids arrive as text, the form in which the mapper sends them. 21 has no row, so nothing takes
    // the cancelled operation's place.
    first->operationActivated("21");
    EXPECT_FALSE(context->currentOperation);
}

// The export and model extraction: operations that never reach the undo
// history, named for their console lines, each holding its own observer.
TEST_F(OperationFactoryTest, ExportAndModelExtractionRows)
{
    Ui::OperationFactory factory(first.get());
    // The cast gives an empty pointer both for a missing row and for one of the wrong type, so the
    // assertion below covers both.
    const auto exportData =
        boost::dynamic_pointer_cast<Core::Operations::ExportDataOperation>(factory.create(37));
    ASSERT_TRUE(exportData);
    EXPECT_EQ(exportData->getName(), "Export Data");
    EXPECT_EQ(exportData->getId(), 37);
    EXPECT_FALSE(exportData->getVolume());

    const auto extraction =
        boost::dynamic_pointer_cast<Core::Operations::RunModelExtraction>(factory.create(1000));
    ASSERT_TRUE(extraction);
    EXPECT_EQ(extraction->getName(), "Extract Model");
    EXPECT_EQ(extraction->getId(), 1000);
    EXPECT_EQ(extraction->getState(), Core::Operations::RunModelExtraction::NoVolume);
    // The history accepts ObjectOperation pointers, so a failed cast shows that these cannot be
    // pushed. Both are converted to the base type because a braced list needs a single element
    // type.
    for (const auto& operation : {boost::shared_ptr<Core::Operations::Operation>(exportData),
                                  boost::shared_ptr<Core::Operations::Operation>(extraction)})
        EXPECT_FALSE(boost::dynamic_pointer_cast<Core::Operations::ObjectOperation>(operation));
}

TEST(OperationMapperTest, ActionsSendTheirMappedText)
{
    Ui::OperationMapper mapper;
    QAction copy("Copy", nullptr);
    QAction front("Front View", nullptr);
    // A numeric id is sent as its decimal text, so receivers handle ids and names such as "front"
    // through one string signal.
    mapper.addMapping(&copy, 1u);
    mapper.addMapping(&front, QString("front"));
    QSignalSpy spy(&mapper, &Ui::OperationMapper::activated);
    copy.trigger();
    front.trigger();
    // Triggered again after another action, to show that a mapping is not used up and that the
    // signals keep the order of the triggers.
    copy.trigger();
    ASSERT_EQ(spy.count(), 3);
    EXPECT_EQ(spy.at(0).at(0).toString(), "1");
    EXPECT_EQ(spy.at(1).at(0).toString(), "front");
    EXPECT_EQ(spy.at(2).at(0).toString(), "1");
}

} // namespace
