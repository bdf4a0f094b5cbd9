#pragma once
// Lets a test decide what creating a screen by its class name gives, for the test's own length: the registered
// class's create function is swapped (a stand-in entry registers under the name if nothing has), and put back
// afterwards. Tests use it instead of registering stand-ins of their own, whose place in the registry would depend
// on the order in which the program's static objects happen to be built.
#include "core/DynObject.h"

#include <map>
#include <memory>
#include <string>

class ScopedScreenClass {
public:
    // `create` null: the name makes nothing, as if no such screen existed.
    ScopedScreenClass(const std::string& name, DynCreateFunction create) {
        info_ = DynObject::findClassInfo(name);
        if (!info_) info_ = standIn(name);
        saved_ = info_->createFunction;
        info_->createFunction = create;
    }
    ~ScopedScreenClass() { info_->createFunction = saved_; }
    ScopedScreenClass(const ScopedScreenClass&) = delete;
    ScopedScreenClass& operator=(const ScopedScreenClass&) = delete;

private:
    // A registry entry of the name (registering itself), kept for the process as the registry expects; once the
    // test is over it creates nothing, as if the name were not registered.
    static DynClassInfo* standIn(const std::string& name) {
        static std::map<std::string, std::unique_ptr<DynClassInfo>> entries;
        auto& entry = entries[name];
        if (!entry) entry = std::make_unique<DynClassInfo>(name, nullptr);
        return entry.get();
    }
    DynClassInfo* info_ = nullptr;
    DynCreateFunction saved_ = nullptr;
};
