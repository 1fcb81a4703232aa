#pragma once

// Shared set-up of the host tests: a host window on the fixture application, in this process.
#include "engine.h"
#include "engine_project.h"
#include "host_window.h"
#include "window_frame.h"

#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace hosttest {

inline qvhost::EngineProject fixtureProject() { return qvhost::EngineProject(QV_TEST_APP_DIR); }

class HostWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        qvlinux::WindowFrame::configure(QV_FRAME_CUSTOM | QV_FRAME_HIDDEN_AT_START);
        qvlinux::WindowFrame::start();
        qvlinux::WindowFrame::reset();
        qApp->setProperty("qv.test.entryCalls", 0);
    }
    void TearDown() override {
        window.reset();
        qvlinux::WindowFrame::reset();
    }

    // Opens the main window as the program does.
    qvlinux::HostWindow& open(const qvhost::EngineProject& project = fixtureProject()) {
        window = std::make_unique<qvlinux::HostWindow>(project);
        opened = window->OpenWindow(QStringLiteral("Quorvia Player"), QPoint(10, 10), QSize(1280, 720));
        return *window;
    }
    qvengine::Engine* engine() const {
        return window && window->controller() ? qvengine::Engine::fromRef(window->controller()->engine()) : nullptr;
    }
    QWidget* view() const { return engine() ? engine()->view() : nullptr; }

    // Opens the main window and shows it, allowed to show at once; null when it did not open.
    QWidget* openShown() {
        open();
        if (!opened) return nullptr;
        QWidget* w = window->GetHandle();
        qvlinux::WindowFrame::reset();
        w->show();
        return QTest::qWaitForWindowExposed(w) ? w : nullptr;
    }

    std::unique_ptr<qvlinux::HostWindow> window;
    bool opened = false;
};

}  // namespace hosttest
