#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

// The client's modules: Qt plugins with what the first frame does not need (the live-update
// transport, the sound player), loaded after it. They are looked for in "modules" beside the
// executable (a build tree, a Windows installation), then in lib/tallimo-pos beside its bin/
// folder (an installation under a prefix). Only those folders: no path comes from outside.
QStringList moduleFolders();

// Loads the module `name` (without prefix or suffix, "tallimo_listen") and returns its root
// object cast to `Interface`; it lives until the process ends. Null when it cannot be loaded
// or is not that kind of module, with the reason in `error`.
QObject* loadModuleInstance(const QString& name, QString& error);

template <class Interface>
Interface* loadModule(const QString& name, QString& error) {
    QObject* instance = loadModuleInstance(name, error);
    if (instance == nullptr) {
        return nullptr;
    }
    auto* module = qobject_cast<Interface*>(instance);
    if (module == nullptr) {
        error = QStringLiteral("%1 is not the module expected (%2)")
                    .arg(name, QLatin1String(qobject_interface_iid<Interface*>()));
    }
    return module;
}
