/*
 * Keeps a process-wide map from class name to DynClassInfo and makes objects through the create
 * function found there. DynClassInfo objects enter themselves from their constructor, so a class
 * can be made by name once its static info has been built.
 */
#include "core/DynObject.h"

namespace {
DynClassInfo baseClassInfo("DynObject", &DynObject::createObject);
}

DynClassInfo::DynClassInfo(const std::string& className, DynCreateFunction create)
    : name(className), createFunction(create) {
    DynObject::Register(this);
}

DynObject::~DynObject() = default;

DynClassInfo* DynObject::getClassInfo() const { return &baseClassInfo; }

// The base class has no object of its own to make.
DynObject* DynObject::createObject() { return nullptr; }

std::map<std::string, DynClassInfo*>& DynObject::registry() {
    // A function-local static is built on first use, whatever order the source files' static
    // objects come in; a map at namespace level might not exist yet.
    static std::map<std::string, DynClassInfo*> classes; // made on first registration
    return classes;
}

void DynObject::Register(DynClassInfo* info) {
    if (!info) return;
    registry().try_emplace(info->name, info);
}

DynClassInfo* DynObject::findClassInfo(const std::string& name) {
    auto& classes = registry();
    auto it = classes.find(name);
    return it == classes.end() ? nullptr : it->second;
}

std::vector<std::string> DynObject::registeredNames() {
    std::vector<std::string> names;
    for (const auto& [name, info] : registry()) names.push_back(name);
    return names;
}

DynObject* DynObject::createDynObject(const std::string& name) {
    DynClassInfo* info = findClassInfo(name);
    if (!info || !info->createFunction) return nullptr;
    return info->createFunction();
}
