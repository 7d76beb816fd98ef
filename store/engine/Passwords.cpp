/*
 * Hashes, verifies and classifies stored passwords using libsodium's Argon2id, with a leading '!'
 * marking a hash that must be changed and legacy 32-hex digests still accepted. The hashing and
 * verifying paths initialise libsodium once through Ready and wipe the normalised input bytes
 * after use. PasswordMatches and WantsNewForm together let a caller verify a sign-in and then
 * decide whether to store a fresh PasswordHash.
 */
#include "store/engine/Passwords.h"

#include <sodium.h>

#include "store/engine/TextForms.h"

namespace store {

namespace {

const QLatin1String kArgon2id("$argon2id$");
constexpr QChar kToChange = QLatin1Char('!');

bool Ready() {
  // sodium_init runs once in a function-local static; a failure stays cached, so later calls
  // return empty or false without retrying.
  static const bool ready = sodium_init() >= 0;
  return ready;
}

// The bytes the hash takes: one composed form, so the same password typed
// through another input method still matches.
QByteArray HashInput(const QString& password) {
  return RemoveSpaces(password).normalized(QString::NormalizationForm_C).toUtf8();
}

// The stored hash without its marker; empty for any other form.
QByteArray HashPart(const QString& stored) {
  // "!$argon2id$…" becomes "$argon2id$…" before the prefix check.
  const QString hash = MustChangePassword(stored) ? stored.mid(1) : stored;
  return hash.startsWith(kArgon2id) ? hash.toLatin1() : QByteArray();
}

}  // namespace

QString PasswordHash(const QString& password) {
  if (!Ready()) return {};
  QByteArray input = HashInput(password);
  char out[crypto_pwhash_STRBYTES];
  // A nonzero result, such as when the memory cannot be had, yields an empty QString.
  const bool made = crypto_pwhash_str_alg(out, input.constData(), size_t(input.size()), kPasswordPasses,
                                          kPasswordMemoryBytes, crypto_pwhash_ALG_ARGON2ID13) == 0;
  sodium_memzero(input.data(), size_t(input.size()));
  return made ? QString::fromLatin1(out) : QString();
}

QString PasswordHashToChange(const QString& password) {
  const QString hash = PasswordHash(password);
  // An empty hash stays empty rather than becoming a lone "!".
  return hash.isEmpty() ? hash : kToChange + hash;
}

bool PasswordMatches(const QString& stored, const QString& password) {
  // The legacy path compares digests directly and needs no libsodium.
  if (IsOldDigest(stored)) return FitsGbk(RemoveSpaces(password)) && PasswordDigest(password) == stored;
  const QByteArray hash = HashPart(stored);
  if (hash.isEmpty() || !Ready()) return false;
  QByteArray input = HashInput(password);
  const bool right = crypto_pwhash_str_verify(hash.constData(), input.constData(), size_t(input.size())) == 0;
  sodium_memzero(input.data(), size_t(input.size()));
  return right;
}

bool IsOldDigest(const QString& stored) {
  if (stored.size() != 32) return false;
  for (QChar c : stored) {
    const char16_t u = c.unicode();
    if (!((u >= u'0' && u <= u'9') || (u >= u'a' && u <= u'f') || (u >= u'A' && u <= u'F'))) return false;
  }
  return true;
}

bool MustChangePassword(const QString& stored) {
  return stored.startsWith(kToChange);
}

bool WantsNewForm(const QString& stored) {
  if (IsOldDigest(stored)) return true;
  // Marked hashes wait for the forced change, and other non-Argon2id forms are never replaced
  // here.
  if (MustChangePassword(stored) || !stored.startsWith(kArgon2id) || !Ready()) return false;
  // libsodium answers 1 when the stored passes or memory differ from today's constants.
  return crypto_pwhash_str_needs_rehash(stored.toLatin1().constData(), kPasswordPasses,
                                        kPasswordMemoryBytes) == 1;
}

}  // namespace store
