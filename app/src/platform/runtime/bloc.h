#pragma once

#include "platform/runtime/bloc_base.h"

#include <QCoroTask>
#include <QPointer>
#include <QtGlobal>

#include <functional>
#include <memory>
#include <typeindex>
#include <unordered_map>
#include <utility>

// An event-driven state holder.
//
// add(event) starts the handler registered for the event's type at once. Handlers are
// coroutines: handlers of different events are not queued, they interleave at their waits,
// so a handler must read state() again after every co_await. emitState() publishes a state
// only when it differs from the current one by the state's operator== (its listed fields).
//
// A handler that is still suspended when the holder is destroyed must not touch it again:
// after each co_await check alive() (the holder's own handlers do this through guard()).
template <typename State>
class Bloc : public BlocBase {
public:
    explicit Bloc(State initial, QObject* parent = nullptr)
        : BlocBase(parent), state_(std::move(initial)), life_(std::make_shared<bool>(true)) {}
    ~Bloc() override { *life_ = false; }

    const State& state() const { return state_; }

    template <typename E>
    void add(E event) {
        auto it = handlers_.find(std::type_index(typeid(E)));
        if (it == handlers_.end()) {
            qWarning("Bloc: no handler for %s", typeid(E).name());
            return;
        }
        auto boxed = std::make_shared<E>(std::move(event));
        it->second(std::static_pointer_cast<void>(boxed));
    }

    // Calls `listener` with every published state while `context` lives.
    QMetaObject::Connection listen(QObject* context, std::function<void(const State&)> listener) {
        return QObject::connect(this, &BlocBase::stateChanged, context,
                                [this, listener = std::move(listener)] { listener(state_); });
    }

    // A token that turns false when the holder is destroyed; coroutines keep a copy.
    std::shared_ptr<bool> lifeToken() const { return life_; }

protected:
    template <typename E, typename Handler>
    void on(Handler handler) {
        handlers_[std::type_index(typeid(E))] = [this, handler](std::shared_ptr<void> boxed) {
            run<E>(std::static_pointer_cast<E>(boxed), handler, life_);
        };
    }

    void emitState(State next) {
        if (next == state_) return;
        state_ = std::move(next);
        emit stateChanged();
    }

private:
    // Owns the event and the handler for as long as the handler's coroutine runs.
    template <typename E, typename Handler>
    static QCoro::Task<> run(std::shared_ptr<E> event, Handler handler, std::shared_ptr<bool> life) {
        if (!*life) co_return;
        co_await handler(*event);
    }

    State state_;
    std::shared_ptr<bool> life_;
    std::unordered_map<std::type_index, std::function<void(std::shared_ptr<void>)>> handlers_;
};
