// The marker as a generic plugin of Qt's: found under QT_PLUGIN_PATH (its generic/ folder) when
// QT_QPA_GENERIC_PLUGINS names it. It makes nothing; loading it runs the marker.
#include <QGenericPlugin>

class GenericMarker : public QGenericPlugin {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QGenericPluginFactoryInterface_iid FILE "marker.json")
public:
    QObject* create(const QString& /*name*/, const QString& /*spec*/) override { return nullptr; }
};

#include "GenericMarker.moc"
