/*
 * Answers a request for a window's accessibility object with the system's standard object under a
 * name of our choosing. AnswerGetObject filters the request, gets the system's object and wraps it
 * in a NamedAccessible, which replaces the control's own name and forwards the other accessibility
 * calls. The library functions are looked up once and shared through Libraries; if one is missing,
 * the request is declined. Lifetime follows COM reference counts: the wrapper owns one reference
 * to the system's object and deletes itself when its own last reference goes.
 */
#include "vcl/win32/accessible_win.h"

#include <objbase.h>
#include <oleacc.h>

#include "base/win32/system_function_win.h"

namespace vcl::win32 {

using base::win32::SystemFunction;
namespace {

// The accessibility and automation libraries, from the system folder only
// and at the first question, so that the program imports neither.
class Libraries {
public:
    // The lookup runs once, at the first call, and its outcome stays for the life of the process;
    // a function not found then is not looked for again.
    static const Libraries& Get() {
        static const Libraries libraries;
        return libraries;
    }
    // All four functions or none: the code after this check calls them without testing each
    // pointer.
    bool Ready() const { return createStd_ && fromObject_ && allocString_ && coInitialize_; }

    HRESULT(WINAPI* createStd_)(HWND, LONG, REFIID, void**) = nullptr;
    LRESULT(WINAPI* fromObject_)(REFIID, WPARAM, LPUNKNOWN) = nullptr;
    BSTR(WINAPI* allocString_)(const OLECHAR*) = nullptr;
    HRESULT(WINAPI* coInitialize_)(LPVOID, DWORD) = nullptr;

private:
    Libraries() {
        // The type is taken from the member itself, so the signature is written in only one place.
        // A wrong one there would still compile and fail at the call.
        createStd_ = SystemFunction<decltype(createStd_)>(L"oleacc.dll", "CreateStdAccessibleObject");
        fromObject_ = SystemFunction<decltype(fromObject_)>(L"oleacc.dll", "LresultFromObject");
        allocString_ = SystemFunction<decltype(allocString_)>(L"oleaut32.dll", "SysAllocString");
        coInitialize_ = SystemFunction<decltype(coInitialize_)>(L"ole32.dll", "CoInitializeEx");
    }
};

// A child id is either CHILDID_SELF, meaning the object itself, or the number of a part inside it.
// Only the former gets our name.
bool IsSelf(const VARIANT& child) { return child.vt == VT_I4 && child.lVal == CHILDID_SELF; }

// The system's object with another name for the control itself; everything
// else is the system's answer.
class NamedAccessible final : public IAccessible {
public:
    // Takes over the caller's reference to inner without an AddRef; the destructor releases it.
    // The caller must therefore not release inner after handing it in.
    NamedAccessible(IAccessible* inner, std::wstring name) : inner_(inner), name_(std::move(name)) {}

    // IUnknown
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override {
        if (!out) return E_POINTER;
        *out = nullptr;
        // IAccessible derives from IDispatch and that from IUnknown, so one pointer serves all
        // three.
        if (riid == __uuidof(IUnknown) || riid == __uuidof(IDispatch) || riid == __uuidof(IAccessible)) {
            *out = static_cast<IAccessible*>(this);
            // COM hands out each interface pointer with a reference of its own, which the receiver
            // releases.
            AddRef();
            return S_OK;
        }
        // The children and the window come from the system's object.
        if (riid == __uuidof(IEnumVARIANT) || riid == __uuidof(IOleWindow)) return inner_->QueryInterface(riid, out);
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return InterlockedIncrement(&refs_); }
    ULONG STDMETHODCALLTYPE Release() override {
        // The count is kept in a local because refs_ is gone once the object has deleted itself.
        // The interlocked calls keep the count right when references are dropped on different
        // threads.
        LONG left = InterlockedDecrement(&refs_);
        if (left == 0) delete this;
        return left;
    }

    // IDispatch
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* n) override { return inner_->GetTypeInfoCount(n); }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT i, LCID lcid, ITypeInfo** info) override {
        return inner_->GetTypeInfo(i, lcid, info);
    }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID riid, LPOLESTR* names, UINT n, LCID lcid, DISPID* ids) override {
        return inner_->GetIDsOfNames(riid, names, n, lcid, ids);
    }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID riid, LCID lcid, WORD flags, DISPPARAMS* params, VARIANT* result,
                                     EXCEPINFO* info, UINT* arg) override {
        return inner_->Invoke(id, riid, lcid, flags, params, result, info, arg);
    }

    // IAccessible
    HRESULT STDMETHODCALLTYPE get_accName(VARIANT child, BSTR* name) override {
        // Parts inside the control keep the names the system gives them.
        if (!IsSelf(child)) return inner_->get_accName(child, name);
        // Checked only for our own answer, since other children have already gone to inner_ with
        // the pointer as it came.
        if (!name) return E_POINTER;
        *name = Libraries::Get().allocString_(name_.c_str());
        // By COM convention the caller owns the returned string and frees it. SysAllocString gives
        // null for a non-null text only when memory runs out.
        return *name ? S_OK : E_OUTOFMEMORY;
    }
    // From here on the arguments go to inner_ unchanged and its result code comes back as it is,
    // so child numbers keep the meaning the system's object gives them.
    HRESULT STDMETHODCALLTYPE get_accParent(IDispatch** parent) override { return inner_->get_accParent(parent); }
    HRESULT STDMETHODCALLTYPE get_accChildCount(LONG* count) override { return inner_->get_accChildCount(count); }
    // Children are handed out as the system's object supplies them, without a wrapper of ours.
    HRESULT STDMETHODCALLTYPE get_accChild(VARIANT child, IDispatch** out) override {
        return inner_->get_accChild(child, out);
    }
    HRESULT STDMETHODCALLTYPE get_accValue(VARIANT child, BSTR* value) override {
        return inner_->get_accValue(child, value);
    }
    HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT child, BSTR* text) override {
        return inner_->get_accDescription(child, text);
    }
    HRESULT STDMETHODCALLTYPE get_accRole(VARIANT child, VARIANT* role) override {
        return inner_->get_accRole(child, role);
    }
    HRESULT STDMETHODCALLTYPE get_accState(VARIANT child, VARIANT* state) override {
        return inner_->get_accState(child, state);
    }
    HRESULT STDMETHODCALLTYPE get_accHelp(VARIANT child, BSTR* help) override {
        return inner_->get_accHelp(child, help);
    }
    HRESULT STDMETHODCALLTYPE get_accHelpTopic(BSTR* file, VARIANT child, LONG* topic) override {
        return inner_->get_accHelpTopic(file, child, topic);
    }
    HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT child, BSTR* keys) override {
        return inner_->get_accKeyboardShortcut(child, keys);
    }
    HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT* child) override { return inner_->get_accFocus(child); }
    HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT* children) override {
        return inner_->get_accSelection(children);
    }
    HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT child, BSTR* action) override {
        return inner_->get_accDefaultAction(child, action);
    }
    HRESULT STDMETHODCALLTYPE accSelect(LONG flags, VARIANT child) override { return inner_->accSelect(flags, child); }
    HRESULT STDMETHODCALLTYPE accLocation(LONG* x, LONG* y, LONG* w, LONG* h, VARIANT child) override {
        return inner_->accLocation(x, y, w, h, child);
    }
    HRESULT STDMETHODCALLTYPE accNavigate(LONG dir, VARIANT start, VARIANT* end) override {
        return inner_->accNavigate(dir, start, end);
    }
    HRESULT STDMETHODCALLTYPE accHitTest(LONG x, LONG y, VARIANT* child) override {
        return inner_->accHitTest(x, y, child);
    }
    HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT child) override { return inner_->accDoDefaultAction(child); }
    // Reaches only the system's object. name_ stays as it was, so get_accName goes on answering
    // with it for the control itself.
    HRESULT STDMETHODCALLTYPE put_accName(VARIANT child, BSTR name) override {
        return inner_->put_accName(child, name);
    }
    HRESULT STDMETHODCALLTYPE put_accValue(VARIANT child, BSTR value) override {
        return inner_->put_accValue(child, value);
    }

private:
    // Private, so the object cannot live on the stack or be deleted from outside; Release is the
    // one way to end it.
    ~NamedAccessible() { inner_->Release(); }
    // Starts at 1 for the creator, who must call Release once when done.
    LONG refs_ = 1;
    // Never null: AnswerGetObject creates the wrapper only after it has obtained an object.
    IAccessible* inner_;
    std::wstring name_;
};

} // namespace

// result is set only when true is returned; on false the caller still has to answer the request.
// The id is cut to 32 bits before comparing: OBJID_CLIENT is -4, and both 0xFFFFFFFC and its
// 64-bit sign extension come out as -4. With an empty name there is nothing to replace, so the
// request is declined.
bool AnswerGetObject(HWND hwnd, WPARAM wParam, LPARAM lParam, const std::wstring& name, LRESULT& result) {
    // The object id is a DWORD, sign-extended or not.
    if (static_cast<LONG>(static_cast<DWORD>(lParam)) != OBJID_CLIENT || name.empty()) return false;
    const Libraries& lib = Libraries::Get();
    // Checked before anything is created, because NamedAccessible calls allocString_ without a
    // test of its own.
    if (!lib.Ready()) return false;
    // Handing the object to another process takes COM on this thread; a
    // thread that already has it keeps it as it is.
    static const bool com = SUCCEEDED(lib.coInitialize_(nullptr, COINIT_APARTMENTTHREADED));
    (void)com;
    IAccessible* inner = nullptr;
    // Both the result code and the pointer are tested, since the wrapper uses inner without
    // checking it.
    if (FAILED(lib.createStd_(hwnd, OBJID_CLIENT, __uuidof(IAccessible), reinterpret_cast<void**>(&inner))) || !inner)
        return false;
    auto* named = new NamedAccessible(inner, name);
    // LresultFromObject packs the object into a value that the asking side can turn back into an
    // interface. It needs the wParam of the request unchanged.
    result = lib.fromObject_(__uuidof(IAccessible), wParam, static_cast<IAccessible*>(named));
    // Drops the creator's reference. References taken during the call above keep the object alive
    // for the asker; if there are none, it is deleted here and releases inner with it.
    named->Release();
    return true;
}

} // namespace vcl::win32
