#pragma once

#include <QCoroTask>

#include <functional>
#include <memory>
#include <typeindex>
#include <unordered_map>
#include <vector>

// Process-wide registry of single instances, looked up by type.
//
// Lazy entries are created the first time they are asked for and then live until reset()
// (the application never resets; tests do, between cases). An entry may also carry an
// asynchronous start; allReady() completes once every such start has finished.
class ServiceLocator {
public:
    static ServiceLocator& instance();

    template <typename T>
    void registerLazySingleton(std::function<T*()> factory) {
        Entry entry;
        entry.factory = [factory]() -> Holder { return Holder(factory(), [](void* p) { delete static_cast<T*>(p); }); };
        add(typeid(T), std::move(entry));
    }

    // A single instance made at registration whose asynchronous start must finish before the
    // locator is ready.
    template <typename T>
    void registerSingletonAsync(std::function<T*()> factory, std::function<QCoro::Task<>(T&)> start) {
        Entry entry;
        T* made = factory();
        entry.holder = Holder(made, [](void*) {});  // the factory owns it (AppConfig is a process singleton)
        entry.start = [start, made]() { return start(*made); };
        add(typeid(T), std::move(entry));
    }

    // Puts a ready-made instance in place of the registered one (tests hand in fakes this way).
    template <typename T>
    void replaceInstance(T* instance, bool owned = false) {
        Entry& entry = slot(typeid(T));
        entry.holder = owned ? Holder(instance, [](void* p) { delete static_cast<T*>(p); })
                             : Holder(instance, [](void*) {});
        if (!entry.factory) entry.factory = [] { return Holder(); };
        noteCreated(typeid(T));
    }

    template <typename T>
    T& get() {
        return *static_cast<T*>(getRaw(typeid(T)));
    }

    template <typename T>
    bool isRegistered() const {
        return entries_.count(typeid(T)) != 0;
    }

    template <typename T>
    bool isCreated() const {
        auto it = entries_.find(typeid(T));
        return it != entries_.end() && it->second.holder;
    }

    // Completes when every asynchronous start has finished.
    QCoro::Task<> allReady();

    const std::vector<std::type_index>& registrationOrder() const { return order_; }
    const std::vector<std::type_index>& creationOrder() const { return created_; }

    // Drops every entry, newest instance first. For tests only.
    void reset();

private:
    using Holder = std::shared_ptr<void>;
    struct Entry {
        std::function<Holder()> factory;
        std::function<QCoro::Task<>()> start;
        Holder holder;
        bool creating = false;
    };

    void add(std::type_index type, Entry entry);
    Entry& slot(std::type_index type);
    void* getRaw(std::type_index type);
    void noteCreated(std::type_index type);

    std::unordered_map<std::type_index, Entry> entries_;
    std::vector<std::type_index> order_;
    std::vector<std::type_index> created_;
};

inline ServiceLocator& getIt() { return ServiceLocator::instance(); }
