#pragma once

#include <QObject>

// The signal half of every state holder (templates cannot carry Qt signals themselves).
class BlocBase : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

signals:
    // Published after the state changed; read the new one with state().
    void stateChanged();
};
