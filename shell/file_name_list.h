// The file lists of the setup screen: a list view shows each name with its control characters
// escaped, so a name holding a line end stays one row and runs no terminal-like surprises, while
// the model keeps the real name for opening the file (EditRole and stringList()).
#pragma once

#include <QStringListModel>

namespace cybrawl::shell {

// A name as the window's lists show it.
QString shown_file_name(const QString& name);

class FileNameList : public QStringListModel {
public:
    using QStringListModel::QStringListModel;
    QVariant data(const QModelIndex& index, int role) const override;
};

}  // namespace cybrawl::shell
