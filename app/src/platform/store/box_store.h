#pragma once

#include "platform/store/box.h"

#include <QString>

#include <map>
#include <memory>

// The folder of boxes: opens each box once and hands out the same box while it stays open.
class BoxStore {
public:
    explicit BoxStore(QString folder);
    ~BoxStore();

    BoxStore(const BoxStore&) = delete;
    BoxStore& operator=(const BoxStore&) = delete;

    QString folder() const { return folder_; }

    // The open box `name` (names are not case-sensitive), opening it when needed; null with
    // `error` filled when it cannot be opened.
    Box* open(const QString& name, QString* error = nullptr);
    // The box when it is open here, else null.
    Box* find(const QString& name) const;
    void close(const QString& name);
    void closeAll();
    void flushAll();

private:
    QString folder_;
    std::map<QString, std::unique_ptr<Box>> boxes_;
};
