#pragma once
#include "engine/base/Ref.h"

#include <map>
#include <new>
#include <string>
#include <vector>

// Objects creatable from their class name. Each registered class has one static DynClassInfo, built at program
// load and registered at once; DynObject::createDynObject(name) then makes an autoreleased instance.
class DynObject;
using DynCreateFunction = DynObject* (*)();

class DynClassInfo {
public:
    DynClassInfo(const std::string& className, DynCreateFunction create);
    std::string name;
    DynCreateFunction createFunction = nullptr;
};

class DynObject {
public:
    virtual DynClassInfo* getClassInfo() const;
    virtual ~DynObject();

    // Null is ignored; a name already present is ignored (the first registration of a name stays).
    static void Register(DynClassInfo* info);
    // The registered class's new object, autoreleased; null when the name is unknown or has no create function.
    static DynObject* createDynObject(const std::string& name);
    static DynObject* createObject();
    static DynClassInfo* findClassInfo(const std::string& name);
    static std::vector<std::string> registeredNames(); // in name order

private:
    static std::map<std::string, DynClassInfo*>& registry();
};

// In the class body: the registry hooks of a registered class.
#define DECLARE_DYNCLASS(ClassName)                                                                                  \
public:                                                                                                              \
    static DynClassInfo m_classInfo;                                                                                 \
    static DynObject* createObject();                                                                                \
    DynClassInfo* getClassInfo() const override { return &m_classInfo; }

// In one source file: registers the class (a Ref-derived class with a default constructor and `bool init()`).
#define IMPLEMENT_DYNCLASS(ClassName)                                                                                \
    DynClassInfo ClassName::m_classInfo(#ClassName, &ClassName::createObject);                                       \
    DynObject* ClassName::createObject() { return engine::createInitialised(new (std::nothrow) ClassName()); }
