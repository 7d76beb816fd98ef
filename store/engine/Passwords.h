#pragma once
// The forms a password takes in 用户表.密码. Every password set now is kept
// as a salted, slow Argon2id string; a book from before still holds the
// unsalted MD5 digests (see PasswordDigest), which are only ever checked,
// and replaced at the owner's next sign-in.
#include <QString>
#include <cstddef>

namespace store {

// At least the minimum of the usual password storage guidance (19 MiB, two
// passes, one lane); one check takes some 20 to 60 ms on these machines.
inline constexpr unsigned long long kPasswordPasses = 2;
inline constexpr size_t kPasswordMemoryBytes = size_t(19) << 20;

// "$argon2id$v=19$m=…,t=…,p=…$salt$hash" of the password's UTF-8 bytes,
// spaces removed as everywhere, with a fresh random salt; empty when the
// memory for it could not be had.
QString PasswordHash(const QString& password);
// The same, marked "must be changed at the next sign-in": for a password
// someone else chose, the build's first one or an administrator's.
QString PasswordHashToChange(const QString& password);

// Whether password is the one stored, in either form. An old digest takes
// only a password that fits GBK, as it did when it was set.
bool PasswordMatches(const QString& stored, const QString& password);

// 32 hexadecimal digits: the form of a book from before.
bool IsOldDigest(const QString& stored);
// The marker of PasswordHashToChange.
bool MustChangePassword(const QString& stored);
// A stored form to replace after a right password: an old digest, or a hash
// of weaker parameters than today's. Never one marked to be changed.
bool WantsNewForm(const QString& stored);

}  // namespace store
