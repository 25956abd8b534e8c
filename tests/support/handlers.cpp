// SPDX-License-Identifier: MIT
// The test host's operation handlers: each records its call and runs the
// hook a test installed, or fills a small sample response.
#include <map>
#include <mutex>

#include "support/fixture.h"

namespace vesk_test {
namespace {
// Tests may serve on several threads at once.
std::mutex hooks_lock;
// A function-local static is built on first use, so no other file's initialisation order matters.
// The reference it returns is unguarded: callers must hold hooks_lock for as long as they use it.
std::map<std::string, Hook> &hooks() {
  static std::map<std::string, Hook> h;
  return h;
}
}  // namespace

// Returns a copy, so the lock is released before the hook runs. A hook may therefore call
// set_hook() itself without deadlock, and threads do not wait for each other's hooks. For an
// unknown operation the result is an empty Hook, which run() tests as false before it falls back
// to the default.
Hook hook_of(const std::string &operation) {
  std::lock_guard<std::mutex> g(hooks_lock);
  auto it = hooks().find(operation);
  return it == hooks().end() ? Hook() : it->second;
}

void set_hook(const std::string &operation, Hook hook) {
  std::lock_guard<std::mutex> g(hooks_lock);
  // A second hook for the same operation replaces the first.
  hooks()[operation] = std::move(hook);
}

// The hooks are cleared for all threads, but last_operation and last_request are per thread, so
// only the caller's copies are reset.
void reset_handlers() {
  {
    std::lock_guard<std::mutex> g(hooks_lock);
    hooks().clear();
  }
  last_operation.clear();
  last_request = nullptr;
}

}  // namespace vesk_test

using vesk_test::run;

extern "C" {

int __tds__GetDeviceInformation(struct soap *soap, struct _tds__GetDeviceInformation *rq,
                                struct _tds__GetDeviceInformationResponse *rs) {
  return run("tds:GetDeviceInformation", soap, rq, rs, [](struct soap *, auto *, auto *r) {
    // The literals have static storage, so the response can point at them after the handler
    // returns, and the context does not free them.
    r->Manufacturer = const_cast<char *>("Vesk");
    r->Model = const_cast<char *>("Test Camera");
    r->FirmwareVersion = const_cast<char *>("1.0");
    r->SerialNumber = const_cast<char *>("0001");
    r->HardwareId = const_cast<char *>("hw1");
    return 0;
  });
}

int __tds__SetSystemDateAndTime(struct soap *soap, struct _tds__SetSystemDateAndTime *rq,
                                struct _tds__SetSystemDateAndTimeResponse *rs) {
  return run("tds:SetSystemDateAndTime", soap, rq, rs, vesk_test::answer_as_given);
}

int __tds__GetSystemDateAndTime(struct soap *soap, struct _tds__GetSystemDateAndTime *rq,
                                struct _tds__GetSystemDateAndTimeResponse *rs) {
  return run("tds:GetSystemDateAndTime", soap, rq, rs, [](struct soap *s, auto *, auto *r) {
    // Taken from the context so that it outlives this handler and is still there when the response
    // is written. soap_malloc() does not clear memory, hence the zeroing before single fields are
    // set.
    auto *t = static_cast<struct tt__SystemDateTime *>(soap_malloc(s, sizeof(struct tt__SystemDateTime)));
    *t = {};
    t->DateTimeType = tt__SetDateTimeType__Manual;
    t->DaylightSavings = xsd__boolean__false_;
    r->SystemDateAndTime = t;
    return 0;
  });
}

int __tds__SetSystemFactoryDefault(struct soap *soap, struct _tds__SetSystemFactoryDefault *rq,
                                   struct _tds__SetSystemFactoryDefaultResponse *rs) {
  return run("tds:SetSystemFactoryDefault", soap, rq, rs, vesk_test::answer_as_given);
}

int __tds__SystemReboot(struct soap *soap, struct _tds__SystemReboot *rq, struct _tds__SystemRebootResponse *rs) {
  return run("tds:SystemReboot", soap, rq, rs, [](struct soap *, auto *, auto *r) {
    r->Message = const_cast<char *>("Rebooting");
    return 0;
  });
}

int __tds__GetScopes(struct soap *soap, struct _tds__GetScopes *rq, struct _tds__GetScopesResponse *rs) {
  return run("tds:GetScopes", soap, rq, rs, [](struct soap *s, auto *, auto *r) {
    // Must match the number of entries allocated on the next line. That memory starts
    // uninitialised, so the entry's fields are assigned explicitly.
    r->__sizeScopes = 1;
    r->Scopes = static_cast<struct tt__Scope *>(soap_malloc(s, sizeof(struct tt__Scope)));
    r->Scopes[0].ScopeDef = tt__ScopeDefinition__Fixed;
    r->Scopes[0].ScopeItem = const_cast<char *>("onvif://www.onvif.org/name/test");
    return 0;
  });
}

int __tds__SetScopes(struct soap *soap, struct _tds__SetScopes *rq, struct _tds__SetScopesResponse *rs) {
  return run("tds:SetScopes", soap, rq, rs, vesk_test::answer_as_given);
}

int __tds__StartFirmwareUpgrade(struct soap *soap, struct _tds__StartFirmwareUpgrade *rq,
                                struct _tds__StartFirmwareUpgradeResponse *rs) {
  return run("tds:StartFirmwareUpgrade", soap, rq, rs, [](struct soap *, auto *, auto *r) {
    r->UploadUri = const_cast<char *>("http://127.0.0.1:8080/upload");
    // Durations are carried as text in XML Schema form: PT5S is five seconds.
    r->UploadDelay = const_cast<char *>("PT5S");
    r->ExpectedDownTime = const_cast<char *>("PT60S");
    return 0;
  });
}

}  // extern "C"
