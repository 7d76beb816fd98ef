/*
 * Keeps the signed-in user in three globals that SetSignedIn fills; SignedIn hands them back
 * together, empty while no role is set.
 */
#include "users/Session.h"

QString CurrentUserName;
QString CurrentUserRole;
int LoginFailures = 0;

namespace {
QString signedInDepartment;
}  // namespace

bool SignedInUser::IsAdministrator() const { return role == kSuperAdministratorRole; }

SignedInUser SignedIn() {
  if (CurrentUserRole.isEmpty()) return {};
  return {CurrentUserName, CurrentUserRole, signedInDepartment};
}

void SetSignedIn(const SignedInUser& user) {
  CurrentUserName = user.name;
  CurrentUserRole = user.role;
  signedInDepartment = user.department;
}
