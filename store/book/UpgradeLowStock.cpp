/*
 * Version 4's single step: a table of one minimum quantity per item code.
 */
#include "store/book/UpgradeLowStock.h"

namespace store {

QStringList ToVersion4(const Engine&) {
  return {QStringLiteral("create table 最低库存 (物品编码 text not null primary key, 数量 bigint not null)")};
}

}  // namespace store
