#pragma once

#include <QDir>
#include <QTcpServer>

// Serves the files of one folder over plain HTTP on the loopback interface only, for the demo
// pictures. Only plain file names directly in the folder are served (no sub-folders, no
// "..", no hidden files); everything else is 404. GET and HEAD only.
class ImageServer : public QObject {
    Q_OBJECT
  public:
    explicit ImageServer(const QDir& folder, QObject* parent = nullptr);
    bool listen(quint16 port);
    quint16 port() const { return server_.serverPort(); }
    QString errorString() const { return server_.errorString(); }

  private:
    void serve(QTcpSocket* socket);

    QDir folder_;
    QTcpServer server_;
};
