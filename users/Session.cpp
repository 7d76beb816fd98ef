#include "users/Session.h"

QString CurrentUserName;
QString CurrentUserRole;
int LoginFailures = 0;
