#pragma once

#include <QObject>

#include <typeindex>

// The state holders that the application root hands to the screens below it.
//
// A repository operation that needs a state holder takes the calling screen (any QObject) as
// its context and finds the holder on the nearest object up the parent chain that provides
// one, the way a screen would find what its root provides. Nothing found gives nullptr.
class BlocProvider {
public:
    // Makes `holder` reachable from `scope` and every object below it, until either is
    // destroyed.
    template <typename T>
    static void provide(QObject* scope, T* holder) {
        provideRaw(scope, typeid(T), holder);
    }

    template <typename T>
    static T* read(const QObject* context) {
        return static_cast<T*>(readRaw(context, typeid(T)));
    }

private:
    static void provideRaw(QObject* scope, std::type_index type, QObject* holder);
    static QObject* readRaw(const QObject* context, std::type_index type);
};
