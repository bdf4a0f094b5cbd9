#pragma once
#include "components/DynAny.h"

#include "engine/base/Ref.h"

#include <functional>
#include <string>

class OrvComponent;
class OperateListner;

using OperateCallBack = std::function<void(OrvComponent* sender, OperateListner* subscription)>;

// One subscription to a component's named event: the key, the callback, whether it is on, and the value the last
// event with a value left on it (it stays readable after the callback until the next such event).
class OperateListner : public engine::Ref {
public:
    static OperateListner* create();

    virtual const OperateCallBack& getCallBack() const { return callBack; }
    virtual void setCallBack(OperateCallBack callback) { callBack = std::move(callback); }
    virtual const std::string& getKey() const { return key; }
    virtual void setKey(const std::string& eventKey) { key = eventKey; }
    virtual bool getEnable() const { return enable; }
    virtual void setEnable(bool enabled) { enable = enabled; }
    virtual bool init() { return true; }

    const DynAny& getData() const { return data; }
    void setData(const DynAny& value) { data = value; }

protected:
    OperateListner() = default;

    OperateCallBack callBack;
    std::string key;
    bool enable = true;
    DynAny data;
};
