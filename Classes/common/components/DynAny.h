#pragma once
#include "engine/base/Log.h"

#include <memory>
#include <string>
#include <typeinfo>
#include <utility>

// The value an event carries: empty, or one value of any copyable type (the components use int, float and
// engine::Vec2). Copying copies the value.
class DynAny {
public:
    class placeholder {
    public:
        virtual ~placeholder() = default;
        virtual const std::type_info& type() const = 0;
        virtual placeholder* cloneObj() const = 0;
    };

    template <class T>
    class holder : public placeholder {
    public:
        explicit holder(const T& value) : held(value) {}
        const std::type_info& type() const override { return typeid(T); }
        placeholder* cloneObj() const override { return new holder(held); }
        T held;
    };

    DynAny() = default;
    template <class T, class = std::enable_if_t<!std::is_same_v<std::decay_t<T>, DynAny>>>
    DynAny(const T& value) : content_(new holder<std::decay_t<T>>(value)) {}
    DynAny(const DynAny& other) : content_(other.content_ ? other.content_->cloneObj() : nullptr) {}
    DynAny(DynAny&& other) noexcept = default;
    DynAny& operator=(DynAny other) noexcept {
        content_ = std::move(other.content_);
        return *this;
    }

    bool empty() const { return !content_; }
    const std::type_info& type() const { return content_ ? content_->type() : typeid(void); }

    // The held value when it is a T, else null.
    template <class T> const T* get() const {
        if (!content_ || content_->type() != typeid(T)) return nullptr;
        return &static_cast<const holder<T>*>(content_.get())->held;
    }
    // The held value as a T; a value of another type (a caller's mistake) gives T{} and a log line.
    template <class T> T as() const {
        if (const T* value = get<T>()) return *value;
        engine::log::error("components", std::string("event value read as ") + typeid(T).name() + " but holds " +
                                             (content_ ? content_->type().name() : "nothing"));
        return T{};
    }

private:
    std::unique_ptr<placeholder> content_;
};
