/*
 * One never-deleted hub carries the signal. watch ties each slot to its owner's lifetime, and
 * announce emits the signal.
 */
#include "platform/ui/retranslation.h"

Retranslation& Retranslation::instance() {
    static Retranslation* hub = new Retranslation;
    return *hub;
}

void Retranslation::watch(QObject* owner, std::function<void()> relabel) {
    if (!owner || !relabel) return;
    QObject::connect(&instance(), &Retranslation::languageChanged, owner, std::move(relabel));
}

void Retranslation::announce() { emit instance().languageChanged(); }
