#include "repositories/home_hand_over.h"

namespace {
HomeHandOver::Opener& opener() {
    static HomeHandOver::Opener call;
    return call;
}
}  // namespace

void HomeHandOver::setOpener(Opener call) { opener() = std::move(call); }

bool HomeHandOver::hasOpener() { return static_cast<bool>(opener()); }

void HomeHandOver::open(QObject* context) {
    // A copy: the opener may replace itself while it runs.
    const Opener call = opener();
    if (call) call(context);
}
