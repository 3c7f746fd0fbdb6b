// The object roots: TObject (class name, used as an event's Sender) and
// TPersistent (copying by Assign with the conversion error for sources the
// target does not understand).
#pragma once

#include <functional>
#include <stdexcept>
#include <string>

class TObject {
public:
    virtual ~TObject() = default;
    virtual std::string ClassName() const { return "TObject"; }
};

// Raised for an impossible Assign: "Cannot assign a <source> to a <target>".
class EConvertError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Any error that the platform raises with a message for the person: files that
// cannot be read or written, pictures in unknown formats, and so on.
class EPlatformError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class TPersistent : public TObject {
public:
    std::string ClassName() const override { return "TPersistent"; }

    // Copies what this object understands of Source. The base hands the source
    // the chance to copy itself into this object (AssignTo), which refuses.
    virtual void Assign(const TPersistent* source);

protected:
    virtual void AssignTo(TPersistent* dest) const;
    [[noreturn]] void AssignError(const TPersistent* source) const;
};

// A handler bound to its target: the code and the object it runs for. It
// counts as set when the code is present.
struct TNotifyEvent {
    std::function<void(TObject* sender)> Code;
    const void* Data = nullptr;

    TNotifyEvent() = default;
    TNotifyEvent(std::nullptr_t) {}

    template <class T>
    static TNotifyEvent Bind(T* target, void (T::*method)(TObject*))
    {
        TNotifyEvent e;
        e.Code = [target, method](TObject* sender) { (target->*method)(sender); };
        e.Data = target;
        return e;
    }

    explicit operator bool() const { return static_cast<bool>(Code); }
    void operator()(TObject* sender) const { Code(sender); }
};
