#pragma once

#include "UI/applicationcontext.h"
#include "UI/mainwindow.h"
#include "UI/mainwindowpresenter.h"
#include "UI/testoperations.h"

#include <QPointer>
#include <QTest>
#include <boost/shared_ptr.hpp>
#include <gtest/gtest.h>

namespace TestSupport {

// A main window shown on the screen, with its presenter and context, for
// tests that drive the program through it as a user does. A fixture that
// sets up more calls this SetUp first and stops when it failed.
class MainWindowFixture : public testing::Test
{
protected:
    void SetUp() override
    {
        window = new Ui::MainWindow;
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window, 60000));
        presenter = window->getPresenter();
        context = presenter->getApplicationContext();
    }
    // A window the test closed has deleted itself already.
    void TearDown() override { delete window.data(); }

    QPointer<Ui::MainWindow> window;
    Ui::MainWindowPresenter* presenter = nullptr;
    ApplicationContext* context = nullptr;
};

// The same window, with every console line recorded from the start.
class RecordingMainWindowFixture : public MainWindowFixture
{
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        if (HasFatalFailure())
            return;
        console.reset(new ConsoleRecorder(context->getConsoleInput()));
        context->getConsoleInput()->addObserver(console);
    }

    boost::shared_ptr<ConsoleRecorder> console;
};

} // namespace TestSupport
