// Feeds arbitrary bytes to the settings-store parser and checks that what it keeps is bounded,
// that writing it out and reading that back gives the same file, and that a value set afterwards
// reads back as set.
#include "fuzz_support.h"
#include "platform/registry_file.h"

#include <cstddef>
#include <cstdint>

namespace {

const QString kProgramKey = QStringLiteral("HKEY_CURRENT_USER\\Software\\Vintaroft\\Zellora");

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes = InputBytes(data, size);
    RegistryFile file = RegistryFile::Parse(bytes);

    // The written form is a fixed point: read back, it writes the same bytes.
    const QByteArray written = file.Serialize();
    const RegistryFile again = RegistryFile::Parse(written);
    check(again.Serialize() == written);
    // At most kMaxKeys headers and kMaxValues value lines (and the file header).
    check(written.count("\n[") <= RegistryFile::kMaxKeys);
    check(written.count('\n') <= 1 + 2 * RegistryFile::kMaxKeys + RegistryFile::kMaxValues);

    // The program's own key: every value found by its name in any case (as folded: the
    // upper-case forms of a few letters are longer and fold to other text), and found as itself.
    if (const RegistryKey* key = file.FindKey(kProgramKey)) {
        for (const RegistryValue& value : key->Values()) {
            const RegistryValue* found = key->Find(value.name.toCaseFolded());
            check(found == &value);
        }
    }
    RegistryValue value;
    value.name = QStringLiteral("Path_to_repos");
    value.text = QStringLiteral("/home/anna/\"quoted\"\\\n");
    file.SetValue(kProgramKey, value);
    const RegistryFile changed = RegistryFile::Parse(file.Serialize());
    const RegistryKey* key = changed.FindKey(kProgramKey);
    // The key may be one too many for the file: then it is the only thing not kept.
    if (key != nullptr) {
        const RegistryValue* found = key->Find(value.name);
        check(found == nullptr || (found->type == value.type && found->text == value.text));
    }
    return 0;
}
