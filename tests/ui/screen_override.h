#pragma once

#include "ui/zel_main_form.h"

#include <QSize>

// The screen's size (and available area at (0, 0)) as the window sees it, for one test.
class ScreenOf {
public:
    explicit ScreenOf(QSize size) { TZelMainForm::OverrideScreenSize(size); }
    ~ScreenOf() { TZelMainForm::OverrideScreenSize(QSize()); }
    ScreenOf(const ScreenOf&) = delete;
    ScreenOf& operator=(const ScreenOf&) = delete;
};
