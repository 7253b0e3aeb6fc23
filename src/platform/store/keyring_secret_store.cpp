// The desktop keyring through libsecret (the freedesktop Secret Service). Built only when
// libsecret was found; otherwise OpenKeyringSecretStore answers null and the file store
// takes over. Items carry the attributes app=pelko and key=<key>.

#include "platform/store/secret_store.h"

#ifdef PELKO_HAVE_LIBSECRET

#include <libsecret/secret.h>

#include <memory>

namespace pelko {

namespace {

// The schema is built once and keeps its address for the whole run, since libsecret receives it by
// pointer.
const SecretSchema* Schema() {
  static const SecretSchema schema = [] {
    // Zeroing the struct leaves the attribute slot after "key" without a name, which is how
    // libsecret finds the end of the list.
    SecretSchema made{};
    made.name = "org.pelko.Secret";
    // With this flag the schema name takes part in matching, so renaming it would make items
    // stored earlier unfindable.
    made.flags = SECRET_SCHEMA_NONE;
    made.attributes[0] = {"app", SECRET_SCHEMA_ATTRIBUTE_STRING};
    made.attributes[1] = {"key", SECRET_SCHEMA_ATTRIBUTE_STRING};
    return made;
  }();
  return &schema;
}

// Lets a unique_ptr own the GError that libsecret allocates, so every return path frees it; a null
// pointer never reaches g_error_free.
struct ErrorFree {
  void operator()(GError* error) const { g_error_free(error); }
};
using ErrorPtr = std::unique_ptr<GError, ErrorFree>;

// Names the key but never the secret's value, as these texts may end up in a log.
std::string Message(const std::string& what, std::string_view key, const ErrorPtr& error) {
  return what + " \"" + std::string(key) +
         "\" in the keyring: " + (error ? error->message : "unknown error");
}

class KeyringSecretStore final : public SecretStore {
 public:
  Result<std::optional<std::string>> Get(std::string_view key) override {
    GError* raw = nullptr;
    const std::string name(key);
    // The attribute list is variadic name and value pairs closed by nullptr; dropping that last
    // argument would make libsecret read past the list.
    gchar* found = secret_password_lookup_sync(Schema(), nullptr, &raw, "app", "pelko", "key",
                                               name.c_str(), nullptr);
    ErrorPtr error(raw);
    if (error) return Fail(Message("cannot read", key, error));
    // Null without an error means no such item, which is a successful answer holding an empty
    // optional.
    if (!found) return std::optional<std::string>();
    std::optional<std::string> value(found);
    // The value has been copied by now; libsecret's own free function also wipes the buffer.
    secret_password_free(found);
    return value;
  }

  Status Set(std::string_view key, std::string_view value) override {
    GError* raw = nullptr;
    const std::string name(key);
    const std::string label = "Pelko: " + name;
    const std::string secret(value);
    // Storing under the same attributes replaces the existing item, so a key holds one secret. The
    // label is only what keyring tools display.
    const gboolean stored = secret_password_store_sync(
        Schema(), SECRET_COLLECTION_DEFAULT, label.c_str(), secret.c_str(), nullptr, &raw, "app",
        "pelko", "key", name.c_str(), nullptr);
    ErrorPtr error(raw);
    if (!stored || error) return Fail(Message("cannot store", key, error));
    return {};
  }

  Status Delete(std::string_view key) override {
    GError* raw = nullptr;
    const std::string name(key);
    // The returned flag is ignored because it is also false when nothing matched: deleting an
    // absent key succeeds.
    secret_password_clear_sync(Schema(), nullptr, &raw, "app", "pelko", "key", name.c_str(),
                               nullptr);
    ErrorPtr error(raw);
    if (error) return Fail(Message("cannot delete", key, error));
    return {};
  }

  std::string Describe() const override { return "keyring"; }
};

}  // namespace

std::unique_ptr<SecretStore> OpenKeyringSecretStore() {
  // A lookup that the service answers (found or not) proves a usable, unlocked keyring.
  auto store = std::make_unique<KeyringSecretStore>();
  // This tests whether the Result succeeded, not whether the probe key exists, so a keyring
  // without that item is accepted.
  if (!store->Get("pelko.keyring-probe")) return nullptr;
  return store;
}

}  // namespace pelko

#else

namespace pelko {

std::unique_ptr<SecretStore> OpenKeyringSecretStore() {
  return nullptr;
}

}  // namespace pelko

#endif
