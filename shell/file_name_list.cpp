/*
 * Escapes names only for display: DisplayRole is answered from the EditRole value, and other roles
 * pass through unchanged, so stored names stay exact.
 */
#include "shell/file_name_list.h"

#include "base/escaped_text.h"

namespace cybrawl::shell {

QString shown_file_name(const QString& name) {
    return QString::fromStdString(escape_controls(name.toStdString()));
}

QVariant FileNameList::data(const QModelIndex& index, int role) const {
    const QVariant value = QStringListModel::data(index, role == Qt::DisplayRole ? Qt::EditRole : role);
    if (role != Qt::DisplayRole || !value.isValid()) return value;
    return shown_file_name(value.toString());
}

}  // namespace cybrawl::shell
