/*
 * Only the super-administrator role, not the plain administrator role, counts as administrator.
 */
#include "booking/Session.h"

bool SignedInUser::IsAdministrator() const {
  return role == kSuperAdministratorRole;
}
