/*
 * Version 11's single step: a table of one whole-number multiple per item code.
 */
#include "store/book/UpgradePurchase.h"

namespace store {

QStringList ToVersion11(const Engine&) {
  return {QStringLiteral("create table 订货倍数 (物品编码 text not null primary key, 倍数 bigint not null)")};
}

}  // namespace store
